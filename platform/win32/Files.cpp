#include "platform/Files.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "platform/LastError.h"
#include "platform/common/WindowsPathText.h"
#include "platform/win32/RegularFile.h"
#include "platform/win32/WindowsApi.h"

namespace plat {

namespace {

using detail::HasDriveLetter;
using detail::IsSeparator;

// The full form of a path: "." and ".." applied, slashes turned into backslashes, relative
// paths joined to the current directory. Purely textual, as the system does it.
std::string FullPath(const std::string& path) {
  std::string full(MAX_PATH, '\0');
  for (;;) {
    const DWORD length =
        ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return path;
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length);
  }
}

// A trailing separator names the same thing; only a drive's root keeps its own.
std::string WithoutTrailingSeparator(std::string path) {
  while (path.size() > 1 && IsSeparator(path.back()) &&
         !(path.size() == 3 && HasDriveLetter(path))) {
    path.pop_back();
  }
  return path;
}

// The spelling on disk of every component that exists, so that a file has one name whatever
// case it was asked for in (callers keep what they loaded by name); the rest stays as written.
std::string StoredSpelling(const std::string& full) {
  // A network or device path keeps the system's own spelling.
  if (!HasDriveLetter(full) || full.size() < 3 || !IsSeparator(full[2])) return full;
  std::size_t start = 3;
  std::string result = full.substr(0, start);
  bool exists = true;
  while (start < full.size()) {
    std::size_t end = full.find('\\', start);
    if (end == std::string::npos) end = full.size();
    std::string component = full.substr(start, end - start);
    if (exists && !component.empty() && component.find_first_of("*?") == std::string::npos) {
      WIN32_FIND_DATAA found{};
      const HANDLE search = ::FindFirstFileA((result + component).c_str(), &found);
      if (search == INVALID_HANDLE_VALUE) {
        exists = false;
      } else {
        ::FindClose(search);
        component = found.cFileName;
      }
    }
    result += component;
    if (end < full.size()) result += '\\';
    start = end + 1;
  }
  return result;
}

// A drive letter that stands for a directory (VELMORA_DRIVE_X, for tests that must not touch
// the real drive): the rest of the path goes below that directory, and ".." stops there.
std::optional<std::string> MappedDrivePath(std::string_view windowsPath) {
  const auto directory = detail::MappedDriveDirectory(windowsPath[0]);
  if (!directory.has_value()) return std::nullopt;
  // Normalised below a root of its own, so that ".." cannot climb out of the drive.
  const std::string below = FullPath("C:\\" + std::string(windowsPath.substr(2))).substr(3);
  const std::string top = WithoutTrailingSeparator(FullPath(*directory));
  return below.empty() ? top : top + "\\" + below;
}

// A C stream over an open file, which it then owns.
FilePtr StreamOf(HANDLE file, int flags, const char* streamMode) {
  const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), flags);
  if (descriptor < 0) {
    ::CloseHandle(file);
    win32::Fail(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  FilePtr stream(::_fdopen(descriptor, streamMode));
  if (!stream) {
    ::_close(descriptor);
    win32::Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  return stream;
}

}  // namespace

std::string ResolvePath(std::string_view windowsPath) {
  if (windowsPath.empty()) return {};
  if (HasDriveLetter(windowsPath)) {
    if (auto mapped = MappedDrivePath(windowsPath)) {
      return StoredSpelling(WithoutTrailingSeparator(*mapped));
    }
  }
  return StoredSpelling(WithoutTrailingSeparator(FullPath(std::string(windowsPath))));
}

std::uint32_t FileAttributes(const char* path) {
  if (path == nullptr) {
    win32::Fail(ERROR_INVALID_PARAMETER);
    return attr::Invalid;
  }
  return ::GetFileAttributesA(ResolvePath(path).c_str());
}

bool SetFileAttributes(const char* path, std::uint32_t attributes) {
  if (path == nullptr || attributes == attr::Invalid) return win32::Fail(ERROR_INVALID_PARAMETER);
  return ::SetFileAttributesA(ResolvePath(path).c_str(), attributes) != FALSE;
}

bool MakeDirectory(const char* path) {
  if (path == nullptr) return win32::Fail(ERROR_INVALID_PARAMETER);
  return ::CreateDirectoryA(ResolvePath(path).c_str(), nullptr) != FALSE;
}

std::uint32_t GetCurrentDir(std::uint32_t bufferSize, char* buffer) {
  return ::GetCurrentDirectoryA(buffer == nullptr ? 0 : bufferSize, buffer);
}

bool SetCurrentDir(const char* path) {
  if (path == nullptr) return win32::Fail(ERROR_INVALID_PARAMETER);
  return ::SetCurrentDirectoryA(ResolvePath(path).c_str()) != FALSE;
}

FilePtr OpenFile(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) {
    win32::Fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::string_view text(mode);
  const bool update = text.find('+') != std::string_view::npos;
  const char kind = text.empty() ? '\0' : text.front();
  if (kind != 'r' && kind != 'w' && kind != 'a') {
    win32::Fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const DWORD access = kind == 'r' ? GENERIC_READ | (update ? GENERIC_WRITE : 0)
                                   : GENERIC_WRITE | (update ? GENERIC_READ : 0);
  DWORD disposition = kind == 'r' ? OPEN_EXISTING : OPEN_ALWAYS;
  if (kind != 'r' && text.find('x') != std::string_view::npos) disposition = CREATE_NEW;
  // Whatever writes never goes through a link at the path.
  const bool writes = kind != 'r' || update;
  const HANDLE file = win32::OpenRegularFile(ResolvePath(path).c_str(), access,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, disposition,
                                             !writes);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  // Emptied only now that it is known to be a plain file of its own.
  if (kind == 'w' && !::SetEndOfFile(file)) {
    ::CloseHandle(file);
    return nullptr;
  }
  int flags = text.find('t') != std::string_view::npos ? _O_TEXT : _O_BINARY;
  if (kind == 'a') flags |= _O_APPEND;
  if (!writes) flags |= _O_RDONLY;
  const std::string streamMode = std::string(1, kind) + (update ? "+" : "") +
                                 ((flags & _O_TEXT) != 0 ? "t" : "b");
  return StreamOf(file, flags, streamMode.c_str());
}

bool ReadWholeFile(const char* path, std::uint64_t maxBytes, std::string& bytes) {
  bytes.clear();
  if (path == nullptr) return win32::Fail(ERROR_INVALID_PARAMETER);
  const HANDLE file = win32::OpenRegularFile(ResolvePath(path).c_str(), GENERIC_READ,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                                             true);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  const bool sized = ::GetFileSizeEx(file, &size) != FALSE;
  if (!sized || static_cast<std::uint64_t>(size.QuadPart) > maxBytes) {
    const DWORD code = sized ? ERROR_FILE_TOO_LARGE : ::GetLastError();
    ::CloseHandle(file);
    return win32::Fail(code);
  }
  // What the file held when it was opened: a writer that adds to it meanwhile adds nothing.
  // One byte more room, so that a parser that ends the text with a terminator does not move
  // a large file.
  bytes.reserve(static_cast<std::size_t>(size.QuadPart) + 1);
  bytes.resize(static_cast<std::size_t>(size.QuadPart));
  std::size_t done = 0;
  while (done < bytes.size()) {
    constexpr std::size_t kLargestRead = 1u << 30;
    DWORD got = 0;
    if (!::ReadFile(file, bytes.data() + done,
                    static_cast<DWORD>(std::min(bytes.size() - done, kLargestRead)), &got,
                    nullptr)) {
      const DWORD code = ::GetLastError();
      ::CloseHandle(file);
      bytes.clear();
      return win32::Fail(code);
    }
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  ::CloseHandle(file);
  return true;
}

FilePtr CreateFreshFile(const char* path) {
  if (path == nullptr) {
    win32::Fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::string resolved = ResolvePath(path);
  // The name itself goes (a link is deleted, not what it names); what cannot go fails below.
  ::DeleteFileA(resolved.c_str());
  const HANDLE file = win32::OpenRegularFile(resolved.c_str(), GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_NEW,
                                             false);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  return StreamOf(file, _O_BINARY, "wb");
}

AppendOnlyFile::~AppendOnlyFile() { Close(); }

bool AppendOnlyFile::Open(const char* path) {
  Close();
  if (path == nullptr) return win32::Fail(ERROR_INVALID_PARAMETER);
  // Append access alone makes the system put every write at the end as a whole.
  const HANDLE file = win32::OpenRegularFile(
      ResolvePath(path).c_str(), FILE_APPEND_DATA,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_ALWAYS, false);
  if (file == INVALID_HANDLE_VALUE) return false;
  descriptor_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_APPEND | _O_BINARY);
  if (descriptor_ < 0) {
    ::CloseHandle(file);
    return win32::Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  return true;
}

bool AppendOnlyFile::Write(std::string_view bytes) {
  if (descriptor_ < 0) return win32::Fail(ERROR_INVALID_HANDLE);
  const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor_));
  // Wine finds the end and writes in two steps: writers of this process take turns, so that
  // their lines stay whole there too.
  static std::mutex writing;
  std::lock_guard lock(writing);
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

void AppendOnlyFile::Close() {
  if (descriptor_ < 0) return;
  ::_close(descriptor_);
  descriptor_ = -1;
}

}  // namespace plat
