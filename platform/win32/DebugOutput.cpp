#include "platform/DebugOutput.h"

#include <string>

#include "platform/Text.h"
#include "platform/win32/WindowsApi.h"

namespace plat {

void WriteDebugOutput(const char* gbkText) {
  if (gbkText == nullptr || *gbkText == '\0') return;
  // A debugger sees the text as the program wrote it.
  ::OutputDebugStringA(gbkText);
  const HANDLE standardError = ::GetStdHandle(STD_ERROR_HANDLE);
  if (standardError == nullptr || standardError == INVALID_HANDLE_VALUE) return;
  // One write for the whole text keeps lines from several threads apart; the loop only
  // finishes what a short write left over.
  const std::string text = GbkToUtf8(gbkText);
  const char* next = text.data();
  DWORD left = static_cast<DWORD>(text.size());
  while (left > 0) {
    DWORD written = 0;
    if (!::WriteFile(standardError, next, left, &written, nullptr) || written == 0) return;
    next += written;
    left -= written;
  }
}

}  // namespace plat
