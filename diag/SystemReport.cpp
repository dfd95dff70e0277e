/*
 * Collects facts about the machine and writes them to the trace as one block. WriteSystemInfo runs
 * the section writers in a fixed order; each queries the platform layer and passes its text to
 * TraceLine. The decoding of versions, processor bits and DirectX texts sits in functions that
 * depend only on their arguments, so they can be called with made-up values. Queries that report
 * failure lead to default values or left-out lines, and the report goes on.
 */
#include "diag/SystemReport.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "diag/TraceLine.h"
#include "interfaces/TimerAxisAux.h"
#include "platform/Clock.h"
#include "platform/Modules.h"
#include "platform/Registry.h"

// The platform decides which version numbers count. NT looks at the minor number only when the
// major is 5, so 5.1 gives "Windows XP", while any other major gives the first name. The names are
// string literals, so the returned pointer stays valid.
OsIdentity IdentifyOs(std::uint32_t platformId, std::uint32_t major, std::uint32_t minor) {
  if (platformId == plat::os_platform::WindowsNT) {
    if (major != 5) return {"Windows NT 4", os_type::Nt};
    switch (minor) {
      case 0:
        return {"Windows 2000", os_type::Windows2000};
      case 1:
        return {"Windows XP", os_type::WindowsXp};
      case 2:
        return {"Windows .NET", os_type::WindowsDotNet};
      default:
        return {"Unknown", os_type::Unknown};
    }
  }
  if (platformId == plat::os_platform::Windows9x) {
    // The major number is not consulted here: minor 10 alone means "Windows 98".
    switch (minor) {
      case 0:
        return {"Windows 95", os_type::Windows95};
      case 10:
        return {"Windows 98", os_type::Windows98};
      case 90:
        return {"Windows ME", os_type::WindowsMe};
      default:
        return {"Unknown", os_type::Unknown};
    }
  }
  if (platformId == plat::os_platform::Linux) return {"Linux", os_type::Linux};
  return {"Unknown", os_type::Unknown};
}

const char* OsTypeName(int type) {
  // Indexed by the os_type codes, so both lists must keep the same order: code 3 is WindowsDotNet
  // and gives "SI_OS_DOTNET".
  static constexpr const char* kNames[] = {
      "SI_OS_NT", "SI_OS_2K", "SI_OS_XP",    "SI_OS_DOTNET",  "SI_OS_95",
      "SI_OS_98", "SI_OS_ME", "SI_OS_LINUX", "SI_OS_FREEBSD", "SI_OS_UNKNOWN"};
  // Keeps the index inside the table. Unknown (9) takes this path too and gets the same name as a
  // negative code or 10.
  if (type < 0 || type > os_type::FreeBsd) return kNames[os_type::Unknown];
  return kNames[type];
}

namespace {

OsIdentity IdentifyRunningOs() {
  plat::OsVersion version;
  plat::QueryOsVersion(version);
  return IdentifyOs(version.platformId, version.major, version.minor);
}

}  // namespace

const char* GetOSName() { return IdentifyRunningOs().name; }

int GetOSType() { return IdentifyRunningOs().type; }

CpuInfo CpuInfoFrom(const plat::CpuIdentification& identification) {
  CpuInfo info;
  // Copies 12 bytes; the 13th keeps the zero from the initializer and ends the string, which the
  // comparison below and the report rely on.
  std::memcpy(info.vendor, identification.vendor, sizeof info.vendor - 1);
  // The feature bits come from CPUID leaf 1, so they count only if the processor offers that leaf;
  // otherwise the flags stay 0.
  if (identification.highestLeaf >= 1) {
    info.mmx = (identification.features >> 23) & 1;
    info.sse = (identification.features >> 25) & 1;
    info.sse2 = (identification.features >> 26) & 1;
  }
  // The 3DNow! bit is read for this vendor only; for others the flag stays 0.
  if (std::string_view(info.vendor) == "AuthenticAMD") {
    info.amd3dNow = (identification.extendedFeatures >> 31) & 1;
  }
  return info;
}

CpuInfo GetCpuInfo() {
  plat::CpuIdentification identification;
  // On failure the record keeps its defaults: an empty vendor and every flag 0, which the report
  // shows as "no".
  if (!plat::QueryCpuIdentification(identification)) return {};
  return CpuInfoFrom(identification);
}

const char* DirectXVersionName(const char* registryVersion) {
  struct Release {
    const char* version;
    const char* name;
  };
  static constexpr Release kReleases[] = {
      {"4.05.00.0155", "5.0"}, {"4.05.01.1721", "5.0"},  {"4.05.01.1998", "5.0"},
      {"4.06.02.0436", "6.0"}, {"4.07.00.0700", "7.0"},  {"4.07.00.0716", "7.0a"},
      {"4.08.00.0400", "8.0"}, {"4.08.01.0810", "8.1"},  {"4.08.01.0881", "8.1"},
      {"4.09.00.0900", "9.0"}, {"4.09.00.0901", "9.0a"}, {"4.09.00.0902", "9.0b"},
      {"4.09.00.0904", "9.0c"}};
  for (const Release& release : kReleases) {
    if (std::strcmp(registryVersion, release.version) == 0) return release.name;
  }
  return "9.0c +";
}

namespace {

// The clock rate measured by the timer-axis library, if that library is loaded already;
// 0 otherwise. The library is never loaded for this.
std::uint64_t AxisClockRate() {
  // Each step can fail, and each failure gives 0, which the report prints as "~0 mhz". A rate of
  // 2400000000 prints as 2400.
  const plat::ModuleHandle axis = plat::FindLoadedModule("Axis.dll");
  if (axis == nullptr) return 0;
  const auto create = reinterpret_cast<CreateAxisAuxFn>(plat::FindExport(axis, "CreateAxisAux"));
  if (create == nullptr) return 0;
  ITimerAxisAux* aux = create(1);
  return aux != nullptr ? aux->GetClockRate() : 0;
}

const char* YesNo(std::uint8_t flag) { return flag != 0 ? "yes" : "no"; }

void TraceEmptyLine() { TraceLine("%s", ""); }

void TraceDateAndTime() {
  const plat::LocalTime now = plat::CurrentLocalTime();
  char text[255];
  std::snprintf(text, sizeof text, "%d/%d/%d %d:%d:%d", now.month, now.day, now.year, now.hour,
                now.minute, now.second);
  TraceLine("%s", text);
}

void TraceOperatingSystem() {
  plat::OsVersion version;
  plat::QueryOsVersion(version);
  const OsIdentity os = IdentifyOs(version.platformId, version.major, version.minor);
  char text[255];
  std::snprintf(text, sizeof text, "操作系统 : %s %s", os.name, version.servicePack);
  // The composed text goes in as an argument, so a percent sign in the service pack text is not
  // taken for a format.
  TraceLine("%s", text);
  TraceLine("系统版本 : %d.%d.%d", static_cast<int>(version.major), static_cast<int>(version.minor),
            static_cast<int>(version.build));
  TraceLine("系统类型 : %s", OsTypeName(os.type));
}

void TraceProcessor() {
  TraceEmptyLine();
  // A fixed text, not the result of a query.
  TraceLine("CPU ID: %s", "PROCESSOR_ARCHITECTURE_INTEL");
  TraceLine("CPU数量 : %u", static_cast<unsigned>(plat::ProcessorCount()));
  TraceLine("CPU速度 : ~%u mhz", static_cast<unsigned>(AxisClockRate() / 1000000));
  const CpuInfo cpu = GetCpuInfo();
  TraceLine("CPU标识 : %s", cpu.vendor);
  TraceEmptyLine();
  TraceLine("MMX: %s", YesNo(cpu.mmx));
  TraceLine("SSE: %s", YesNo(cpu.sse));
  TraceLine("SSE2: %s", YesNo(cpu.sse2));
  TraceLine("3dNow!: %s", YesNo(cpu.amd3dNow));
  TraceEmptyLine();
}

void TraceMemory() {
  plat::MemoryStatus memory;
  plat::QueryMemoryStatus(memory);
  // Passed for the * in the formats, which right-aligns the numbers to 12 columns. The unit joins
  // the "B" of the format to make "KB".
  constexpr int kWidth = 12;
  constexpr const char* kUnit = "K";
  // long long: a 64-bit process's address space, in kilobytes, overflows a 32-bit long.
  const auto kilobytes = [](std::uint64_t bytes) { return static_cast<long long>(bytes >> 10); };
  TraceLine("内存使用百分比 : %ld", static_cast<long>(memory.memoryLoad));
  TraceLine("%*lld %sB 物理内存.", kWidth, kilobytes(memory.totalPhysical), kUnit);
  TraceLine("%*lld %sB 可用物理内存.", kWidth, kilobytes(memory.availablePhysical), kUnit);
  TraceEmptyLine();
  TraceLine("%*lld %sB 页面文件.", kWidth, kilobytes(memory.totalPageFile), kUnit);
  TraceLine("%*lld %sB 可用页面文件.", kWidth, kilobytes(memory.availablePageFile), kUnit);
  TraceEmptyLine();
  TraceLine("%*lld %sB 虚拟内存.", kWidth, kilobytes(memory.totalVirtual), kUnit);
  TraceLine("%*lld %sB 可用虚拟内存.", kWidth, kilobytes(memory.availableVirtual), kUnit);
  TraceEmptyLine();
}

void TraceDisplay() {
  TraceLine("显示信息");
  plat::DisplayMode mode;
  // Without a display mode only the heading and the empty line are written.
  if (plat::QueryCurrentDisplayMode(mode)) {
    TraceLine("显示模式 : %dX%dX%d %d", static_cast<int>(mode.width), static_cast<int>(mode.height),
              static_cast<int>(mode.bitsPerPixel), static_cast<int>(mode.frequency));
  }
  TraceEmptyLine();
}

void TraceDirectX() {
  plat::RegistryKey key;
  // Nonzero means the key could not be opened; the section then writes nothing, not even its empty
  // line.
  if (key.Open(plat::hive::LocalMachine, "SOFTWARE\\Microsoft\\DirectX", plat::kKeyRead) != 0) {
    return;
  }
  char version[256] = {};
  if (key.QueryString("Version", version, sizeof version) != 0) return;
  // A value that fills the buffer comes back without its terminator.
  version[sizeof version - 1] = '\0';
  TraceLine("DirectX Version = %s", DirectXVersionName(version));
  TraceEmptyLine();
}

}  // namespace

// The sections write their own separating empty lines, so moving one also moves the gaps in the
// report.
void WriteSystemInfo() {
  TraceDateAndTime();
  TraceLine("******BEGIN TRACE SYSTEM INFO******");
  TraceEmptyLine();
  TraceOperatingSystem();
  TraceProcessor();
  TraceMemory();
  TraceDisplay();
  TraceDirectX();
  TraceLine("******END TRACE SYSTEM INFO******");
  TraceEmptyLine();
}
