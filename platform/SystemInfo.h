#pragma once

#include <cstdint>

#include "platform/Api.h"

namespace plat {

// The operating system's version in the shape Windows reports it.
namespace os_platform {
inline constexpr std::uint32_t Windows9x = 1;
inline constexpr std::uint32_t WindowsNT = 2;
// Not a Windows value: a Linux kernel.
inline constexpr std::uint32_t Linux = 100;
}  // namespace os_platform

struct OsVersion {
  std::uint32_t platformId = 0;
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t build = 0;
  // The service-pack text on Windows; the kernel release on Linux.
  char servicePack[128] = {};
};
PLATFORM_API bool QueryOsVersion(OsVersion& version);

// The processor identification: the vendor (12 characters of leaf 0) and the feature words.
struct CpuIdentification {
  std::uint32_t highestLeaf = 0;
  char vendor[13] = {};
  std::uint32_t features = 0;          // EDX of leaf 1, 0 when leaf 1 is not available
  std::uint32_t extendedFeatures = 0;  // EDX of leaf 0x80000001, 0 when not available
};
// False on processors without the identification instruction.
PLATFORM_API bool QueryCpuIdentification(CpuIdentification& cpu);
PLATFORM_API std::uint32_t ProcessorCount();

// Memory figures in bytes, as the Windows memory status gives them.
struct MemoryStatus {
  std::uint32_t memoryLoad = 0;  // percent of physical memory in use
  std::uint64_t totalPhysical = 0;
  std::uint64_t availablePhysical = 0;
  std::uint64_t totalPageFile = 0;  // physical memory plus swap
  std::uint64_t availablePageFile = 0;
  std::uint64_t totalVirtual = 0;  // the process's address space
  std::uint64_t availableVirtual = 0;
};
PLATFORM_API bool QueryMemoryStatus(MemoryStatus& status);

struct DisplayMode {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bitsPerPixel = 0;
  std::uint32_t frequency = 0;
  // A change sets the orientation only when it is marked valid; 0 is the default one.
  std::uint32_t orientation = 0;
  bool orientationValid = false;
};
// The desktop's current mode; false when there is no display (always when headless).
PLATFORM_API bool QueryCurrentDisplayMode(DisplayMode& mode);

}  // namespace plat
