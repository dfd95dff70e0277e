#pragma once

#include "platform/win32/WindowsApi.h"

// Opening a file where only a regular disk file will do.
namespace plat::win32 {

// CreateFileA refusing with ERROR_ACCESS_DENIED whatever is not a regular file on a disk (a
// directory, a pipe, a device). Without followLinks a reparse point at the path (a symbolic
// link, a junction) is opened as itself and refused, never followed: for files this process
// writes into its tree. INVALID_HANDLE_VALUE with the last error set on failure.
HANDLE OpenRegularFile(const char* path, DWORD access, DWORD share, DWORD disposition,
                       bool followLinks);

}  // namespace plat::win32
