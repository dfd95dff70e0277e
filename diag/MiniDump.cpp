#include "diag/MiniDump.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/Clock.h"
#include "platform/CrashDump.h"
#include "platform/Files.h"

int WriteMiniDump(const plat::CrashContext* exceptionInformation, const char* name) {
  if (exceptionInformation == nullptr) return 1;

  std::array<char, 256> currentDirectory{};
  plat::GetCurrentDir(static_cast<std::uint32_t>(currentDirectory.size()), currentDirectory.data());
  const std::string directory = std::string(currentDirectory.data()) + "\\log\\";
  plat::MakeDirectory(directory.c_str());

  std::array<char, 260> fileName{};
  std::snprintf(fileName.data(), fileName.size(), "%s_%u.dmp", name != nullptr ? name : "Unknown",
                static_cast<unsigned>(plat::TickCount()));
  // A dump that cannot be written is simply missing; the caller goes on all the same.
  plat::WriteMinidumpFile((directory + fileName.data()).c_str(), *exceptionInformation);
  return 1;
}

void WriteDumpNamed(const char* name) {
  // The context stands for an access violation right here, as if this call had faulted.
  plat::CrashContext context;
  plat::CaptureCrashContext(context);
  WriteMiniDump(&context, name);
}
