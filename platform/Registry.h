#pragma once

#include <cstdint>

#include "platform/Api.h"

namespace plat {

// Read access to the Windows registry. Systems without a registry answer every open with
// error::FileNotFound, so callers take their "key missing" path.
namespace hive {
inline constexpr std::uintptr_t LocalMachine = 0x80000002;
}  // namespace hive
inline constexpr std::uint32_t kKeyRead = 0x20019;

class PLATFORM_API RegistryKey {
 public:
  RegistryKey() = default;
  ~RegistryKey();
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  // Returns 0 on success, else the Windows error code.
  long Open(std::uintptr_t root, const char* subKey, std::uint32_t access);
  // Reads a text value into the buffer; 0 on success, else the Windows error code.
  long QueryString(const char* valueName, char* buffer, std::uint32_t bufferSize);
  void Close();

 private:
  std::uintptr_t key_ = 0;
};

}  // namespace plat
