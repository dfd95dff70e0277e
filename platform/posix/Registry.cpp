#include "platform/Registry.h"

#include "platform/LastError.h"

namespace plat {

// There is no registry here: every key is missing.
RegistryKey::~RegistryKey() { Close(); }

long RegistryKey::Open(std::uintptr_t, const char*, std::uint32_t) {
  return static_cast<long>(error::FileNotFound);
}

long RegistryKey::QueryString(const char*, char*, std::uint32_t) {
  return static_cast<long>(error::InvalidHandle);
}

void RegistryKey::Close() { key_ = 0; }

}  // namespace plat
