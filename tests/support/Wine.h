#pragma once

#include <filesystem>
#include <string>

#include "platform/Environment.h"
#include "platform/Modules.h"

namespace velmora::test {

// Whether the Windows build runs under Wine, whose system functions differ from Windows' own
// in details that some tests check (message texts, how profile files are rewritten).
inline bool RunningUnderWine() {
  static const bool underWine = [] {
    const auto systemRoot = plat::GetEnvironment("SystemRoot");
    if (!systemRoot.has_value()) return false;
    const plat::ModuleHandle system =
        plat::LoadModule((*systemRoot + "\\system32\\ntdll.dll").c_str());
    return system != nullptr && plat::FindExport(system, "wine_get_version") != nullptr;
  }();
  return underWine;
}

// The Windows system's code page for text in bytes (GetACP), or 0 where there is no Windows.
inline unsigned WindowsCodePage() {
  const auto systemRoot = plat::GetEnvironment("SystemRoot");
  if (!systemRoot.has_value()) return 0;
  const plat::ModuleHandle kernel =
      plat::LoadModule((*systemRoot + "\\system32\\kernel32.dll").c_str());
  if (kernel == nullptr) return 0;
  using CodePageFunction = unsigned (*)();
  const auto getCodePage = reinterpret_cast<CodePageFunction>(plat::FindExport(kernel, "GetACP"));
  return getCodePage != nullptr ? getCodePage() : 0;
}

// The path as a program of the host system takes it: under Wine, where the tests also start
// Linux programs (Python, lldb), drive Z: is the Linux root. Elsewhere the path as it is.
inline std::string HostPath(const std::filesystem::path& path) {
  std::string text = path.string();
  if (!RunningUnderWine() || text.size() < 2 || (text[0] != 'Z' && text[0] != 'z') ||
      text[1] != ':') {
    return text;
  }
  text.erase(0, 2);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text.empty() ? "/" : text;
}

}  // namespace velmora::test
