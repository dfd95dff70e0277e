#include "platform/LastError.h"

#include <string>

#include "platform/win32/WindowsApi.h"

namespace plat {

// The platform's failure codes are the system's own, so the thread's Windows last error
// carries them: a failing system call reports its code with no translation.
std::uint32_t LastError() { return ::GetLastError(); }

void SetLastError(std::uint32_t code) { ::SetLastError(code); }

std::string SystemErrorText(std::uint32_t code) {
  char* text = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) return {};
  std::string result(text, length);
  ::LocalFree(text);
  return result;
}

}  // namespace plat
