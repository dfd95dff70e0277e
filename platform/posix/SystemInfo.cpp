/*
 * Answers questions about the system from uname, sysconf, sysinfo, the /proc files and SDL. Each
 * query gathers its values anew, and the bool ones return false when their main source fails.
 * QueryMemoryStatus combines several sources and converts them all to bytes.
 */
#include "platform/SystemInfo.h"

#include <SDL.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/Environment.h"

namespace plat {
namespace {

// A field of /proc/meminfo or /proc/self/status in kilobytes; 0 when it is missing.
std::uint64_t ReadKilobytes(const char* file, const std::string& field) {
  std::ifstream in(file);
  std::string name;
  std::uint64_t value = 0;
  std::string unit;
  // The colon belongs to the name read here. From "MemAvailable: 2048 kB" come the name with its
  // colon and 2048; getline then drops the unit, so that the next read starts on a new line.
  while (in >> name >> value) {
    std::getline(in, unit);
    if (name == field + ":") return value;
  }
  return 0;
}

// The user part of the address space a process may use.
std::uint64_t AddressSpaceBytes() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    return limit.rlim_cur;
  }
  // Without a limit: 128 TiB for 64-bit pointers, 3 GiB for 32-bit ones.
  return sizeof(void*) == 8 ? (std::uint64_t{1} << 47) : (std::uint64_t{3} << 30);
}

}  // namespace

bool QueryOsVersion(OsVersion& version) {
  utsname name{};
  if (uname(&name) != 0) return false;
  version = OsVersion{};
  version.platformId = os_platform::Linux;
  unsigned major = 0;
  unsigned minor = 0;
  unsigned patch = 0;
  // A release such as "6.8.0-45-generic" gives 6, 8 and 0; numbers that are missing stay 0.
  std::sscanf(name.release, "%u.%u.%u", &major, &minor, &patch);
  version.major = major;
  version.minor = minor;
  version.build = patch;
  std::snprintf(version.servicePack, sizeof version.servicePack, "%s", name.release);
  return true;
}

std::uint32_t ProcessorCount() {
  const long count = sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? static_cast<std::uint32_t>(count) : 1;
}

bool QueryMemoryStatus(MemoryStatus& status) {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return false;
  // sysinfo counts memory in blocks of mem_unit bytes.
  const std::uint64_t unit = info.mem_unit != 0 ? info.mem_unit : 1;
  status = MemoryStatus{};
  status.totalPhysical = info.totalram * unit;
  const std::uint64_t availableKb = ReadKilobytes("/proc/meminfo", "MemAvailable");
  // MemAvailable includes cache the kernel can reclaim, which freeram leaves out; freeram serves
  // only when the field can't be read.
  status.availablePhysical = availableKb != 0 ? availableKb * 1024 : info.freeram * unit;
  status.totalPageFile = status.totalPhysical + info.totalswap * unit;
  status.availablePageFile = status.availablePhysical + info.freeswap * unit;
  status.totalVirtual = AddressSpaceBytes();
  const std::uint64_t usedVirtual = ReadKilobytes("/proc/self/status", "VmSize") * 1024;
  status.availableVirtual = usedVirtual < status.totalVirtual ? status.totalVirtual - usedVirtual : 0;
  if (status.totalPhysical != 0) {
    // Percentage in use, rounded down: 16 GiB in total with 4 GiB available gives 75.
    status.memoryLoad = static_cast<std::uint32_t>(
        (status.totalPhysical - status.availablePhysical) * 100 / status.totalPhysical);
  }
  return true;
}

bool QueryCurrentDisplayMode(DisplayMode& mode) {
  if (IsHeadless()) return false;
  // SDL counts these calls, so the matching quit below leaves video running for others who started
  // it.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_DisplayMode current{};
  const bool known = SDL_GetDesktopDisplayMode(0, &current) == 0;
  if (known) {
    mode.width = static_cast<std::uint32_t>(current.w);
    mode.height = static_cast<std::uint32_t>(current.h);
    // Windows counts the padding byte of 32-bit pixels, SDL's bit count does not.
    mode.bitsPerPixel = SDL_BYTESPERPIXEL(current.format) * 8;
    mode.frequency = static_cast<std::uint32_t>(current.refresh_rate);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return known;
}

}  // namespace plat
