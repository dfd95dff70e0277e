#pragma once

#include <cstdint>

#include "platform/SystemInfo.h"

// System type codes; OsTypeName gives their names.
namespace os_type {
inline constexpr int Nt = 0;
inline constexpr int Windows2000 = 1;
inline constexpr int WindowsXp = 2;
inline constexpr int WindowsDotNet = 3;
inline constexpr int Windows95 = 4;
inline constexpr int Windows98 = 5;
inline constexpr int WindowsMe = 6;
inline constexpr int Linux = 7;
inline constexpr int FreeBsd = 8;
inline constexpr int Unknown = 9;
}  // namespace os_type

struct OsIdentity {
  const char* name;  // "Windows XP", "Linux", "Unknown", ...
  int type;          // an os_type code
};

// Names the operating system from its platform and version.
OsIdentity IdentifyOs(std::uint32_t platformId, std::uint32_t major, std::uint32_t minor);

// "SI_OS_NT" ... "SI_OS_UNKNOWN"; every code outside the list is "SI_OS_UNKNOWN".
const char* OsTypeName(int type);

// The running system's name and type code.
const char* GetOSName();
int GetOSType();

// The processor record of the report.
struct CpuInfo {
  std::uint8_t mmx = 0;
  std::uint8_t sse = 0;
  std::uint8_t sse2 = 0;
  std::uint8_t amd3dNow = 0;
  char vendor[13] = {};  // "GenuineIntel", "AuthenticAMD", ...; empty when unknown
};

CpuInfo CpuInfoFrom(const plat::CpuIdentification& identification);
CpuInfo GetCpuInfo();

// The DirectX release named by the registry's "Version" text; "9.0c +" for any text that
// is not a known release.
const char* DirectXVersionName(const char* registryVersion);

// Writes the system report block to the trace, one line at a time.
void WriteSystemInfo();
