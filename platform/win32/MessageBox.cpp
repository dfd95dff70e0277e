#include "platform/MessageBox.h"

#include <iterator>
#include <string>

#include "platform/Environment.h"
#include "platform/common/HeadlessBoxLine.h"
#include "platform/win32/WindowsApi.h"

namespace plat {
namespace {

// The answer of the default button, as the system would give it for Enter.
int DefaultAnswer(std::uint32_t type) {
  static constexpr int kAnswers[][3] = {
      {answer::Ok, answer::Ok, answer::Ok},
      {answer::Ok, answer::Cancel, answer::Ok},
      {answer::Abort, answer::Retry, answer::Ignore},
      {answer::Yes, answer::No, answer::Cancel},
      {answer::Yes, answer::No, answer::Yes},
      {answer::Retry, answer::Cancel, answer::Retry},
  };
  const std::uint32_t buttons = type & 0xF;
  if (buttons >= std::size(kAnswers)) return answer::Ok;
  const int index = (type & mb::DefaultButton3) != 0 ? 2 : (type & mb::DefaultButton2) != 0 ? 1 : 0;
  return kAnswers[buttons][index];
}

// The box as one line on standard error, for runs without a screen.
int WriteToStandardError(const char* text, const char* caption, std::uint32_t type) {
  const std::string line = detail::HeadlessBoxLine(text, caption);
  const HANDLE standardError = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD written = 0;
  if (standardError != nullptr && standardError != INVALID_HANDLE_VALUE) {
    ::WriteFile(standardError, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  }
  return DefaultAnswer(type);
}

}  // namespace

int ShowMessageBox(WindowHandle owner, const char* text, const char* caption, std::uint32_t type) {
  if (IsHeadless()) return WriteToStandardError(text, caption, type);
  // The texts go to the system as the program's own (GBK) texts.
  const int chosen = ::MessageBoxA(reinterpret_cast<HWND>(owner), text, caption, type);
  // No desktop to show it on: the box must still not go unseen.
  return chosen != 0 ? chosen : WriteToStandardError(text, caption, type);
}

}  // namespace plat
