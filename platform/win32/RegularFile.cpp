/*
 * Opens the path first and then judges the opened handle rather than the path, so that the checks
 * hold for the very object the caller receives.
 */
#include "platform/win32/RegularFile.h"

namespace plat::win32 {

HANDLE OpenRegularFile(const char* path, DWORD access, DWORD share, DWORD disposition,
                       bool followLinks) {
  const DWORD flags = FILE_ATTRIBUTE_NORMAL | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  const HANDLE file = ::CreateFileA(path, access, share, nullptr, disposition, flags, nullptr);
  // CreateFileA's own last error is left for the caller here; only the refusal below replaces it.
  if (file == INVALID_HANDLE_VALUE) return file;
  BY_HANDLE_FILE_INFORMATION information{};
  constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  if (::GetFileType(file) != FILE_TYPE_DISK ||
      !::GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & kNotPlain) != 0) {
    ::CloseHandle(file);
    ::SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

}  // namespace plat::win32
