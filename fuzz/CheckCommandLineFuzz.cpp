// Fuzz target: the launcher's command line as CLoginInfo::CheckCommandLine reads it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "login/LoginInfo.h"

namespace {

constexpr std::size_t kMaxCommandLineLength = 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A command line ends at its first NUL, as the system hands it over.
  const std::string commandLine(reinterpret_cast<const char*>(data), size);
  CLoginInfo login;
  const int accepted = login.CheckCommandLine(commandLine.c_str());
  const bool tooLong = std::char_traits<char>::length(commandLine.c_str()) > kMaxCommandLineLength;
  // The answer is 1 or 0, and an over-long line is never let through.
  if ((accepted != 0 && accepted != 1) || (accepted == 1 && tooLong)) __builtin_trap();
  return 0;
}
