#pragma once

// The Windows headers for the files of this backend, and nothing of them beyond it. The
// platform's own names (SetFileAttributes, FreeModule, ...) collide with macros of these
// headers; the macros go, and the code here calls the "A" functions by their full names.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#undef CreateEvent
#undef FreeModule
#undef GetCurrentDirectory
#undef LoadModule
#undef SetCurrentDirectory
#undef SetFileAttributes
#undef GetFileAttributes
#undef CreateDirectory
#undef WriteProfileString

namespace plat::win32 {

// Sets the thread's last error and returns false, for the failure paths that return bool.
inline bool Fail(DWORD code) {
  ::SetLastError(code);
  return false;
}

}  // namespace plat::win32
