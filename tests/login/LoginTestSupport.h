#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/Environment.h"
#include "tests/support/TestDirectory.h"

namespace velmora::test {

// UTF-8 text of a u8 literal, to compare with standard error and the trace file.
inline std::string Utf8(std::u8string_view text) { return {text.begin(), text.end()}; }

// The message box line that a headless run writes to standard error.
inline std::string MessageBoxLine(std::u8string_view text) {
  return "messagebox: Velmora | " + Utf8(text) + "\n";
}

// The debugger output of a trace line while no trace object exists.
inline std::string DebuggerTraceLine(std::string_view line) { return std::string(line) + "\r\n"; }

// Everything the action writes to standard error.
inline std::string CapturedStandardError(const std::function<void()>& action) {
  ::testing::internal::CaptureStderr();
  action();
  return ::testing::internal::GetCapturedStderr();
}

// A temporary working directory with message boxes written to standard error; the login
// object reads its settings files from the current directory.
class LoginDirectoryTest : public ::testing::Test {
 protected:
  LoginDirectoryTest() { plat::SetEnvironment("VELMORA_HEADLESS", "1"); }

  // Puts the login proxy stand-in where the login object looks for it.
  void InstallLoginProxy(const char* library = "MarloProxy.dll") const {
    std::filesystem::copy_file(std::filesystem::path(VELMORA_BIN_DIR) / library,
                               directory_ / "MarloProxy.dll");
  }

  TestDirectory directory_{true};
};

}  // namespace velmora::test
