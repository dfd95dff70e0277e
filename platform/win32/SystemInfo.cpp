/*
 * Asks Windows for its version, processor count, memory and display mode, and copies the answers
 * into the platform's own structures. The functions do not depend on each other and share no
 * state. Those that return bool write to the caller's structure only after the system call has
 * succeeded, so a failure leaves it as it was.
 */
#include "platform/SystemInfo.h"

#include <cstdio>

#include "platform/Environment.h"
#include "platform/win32/WindowsApi.h"

namespace plat {

bool QueryOsVersion(OsVersion& version) {
  // GetVersionEx answers as the program's manifest allows; the kernel's own numbers are the
  // system's true version, as a system report wants them.
  using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOEXW*);
  // Every Win32 process has ntdll loaded, so its handle is only looked up; this takes no reference
  // that would have to be freed.
  const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
  const auto rtlGetVersion =
      ntdll != nullptr
          ? reinterpret_cast<RtlGetVersionFunction>(
                reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")))
          : nullptr;
  OSVERSIONINFOEXW info{};
  // The system tells by the size which form of the structure it is given, so it is set before the
  // call.
  info.dwOSVersionInfoSize = sizeof info;
  // RtlGetVersion returns an NTSTATUS, where 0 is success, the reverse of the BOOL functions
  // below.
  if (rtlGetVersion == nullptr || rtlGetVersion(&info) != 0) return false;
  version = OsVersion{};
  version.platformId = info.dwPlatformId;
  version.major = info.dwMajorVersion;
  version.minor = info.dwMinorVersion;
  version.build = info.dwBuildNumber;
  ::WideCharToMultiByte(CP_ACP, 0, info.szCSDVersion, -1, version.servicePack,
                        sizeof version.servicePack, nullptr, nullptr);
  return true;
}

std::uint32_t ProcessorCount() {
  SYSTEM_INFO info{};
  ::GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
}

bool QueryMemoryStatus(MemoryStatus& status) {
  MEMORYSTATUSEX memory{};
  memory.dwLength = sizeof memory;
  if (!::GlobalMemoryStatusEx(&memory)) return false;
  status = MemoryStatus{};
  status.memoryLoad = memory.dwMemoryLoad;
  status.totalPhysical = memory.ullTotalPhys;
  status.availablePhysical = memory.ullAvailPhys;
  status.totalPageFile = memory.ullTotalPageFile;
  status.availablePageFile = memory.ullAvailPageFile;
  status.totalVirtual = memory.ullTotalVirtual;
  status.availableVirtual = memory.ullAvailVirtual;
  return true;
}

bool QueryCurrentDisplayMode(DisplayMode& mode) {
  if (IsHeadless()) return false;
  DEVMODEA current{};
  current.dmSize = sizeof current;
  if (!::EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &current)) return false;
  mode.width = current.dmPelsWidth;
  mode.height = current.dmPelsHeight;
  mode.bitsPerPixel = current.dmBitsPerPel;
  mode.frequency = current.dmDisplayFrequency;
  return true;
}

}  // namespace plat
