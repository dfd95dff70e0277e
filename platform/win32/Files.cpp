#include "platform/Files.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "platform/Environment.h"
#include "platform/LastError.h"
#include "platform/win32/WindowsApi.h"

namespace plat {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDriveLetter(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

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
  const char letter = static_cast<char>(
      windowsPath[0] >= 'a' && windowsPath[0] <= 'z' ? windowsPath[0] - 'a' + 'A' : windowsPath[0]);
  const std::string variable = std::string("VELMORA_DRIVE_") + letter;
  const auto directory = GetEnvironment(variable.c_str());
  if (!directory.has_value() || directory->empty()) return std::nullopt;
  // Normalised below a root of its own, so that ".." cannot climb out of the drive.
  const std::string below = FullPath("C:\\" + std::string(windowsPath.substr(2))).substr(3);
  const std::string top = WithoutTrailingSeparator(FullPath(*directory));
  return below.empty() ? top : top + "\\" + below;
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
  ::SetLastError(ERROR_SUCCESS);
  FilePtr file(std::fopen(ResolvePath(path).c_str(), mode));
  // The C library opened the file through the system, which left its code; a refusal of the
  // C library's own (a bad mode) has none.
  if (!file && ::GetLastError() == ERROR_SUCCESS) {
    ::SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_PARAMETER);
  }
  return file;
}

AppendOnlyFile::~AppendOnlyFile() { Close(); }

bool AppendOnlyFile::Open(const char* path) {
  Close();
  if (path == nullptr) return win32::Fail(ERROR_INVALID_PARAMETER);
  // Append access alone makes the system put every write at the end as a whole.
  const HANDLE file = ::CreateFileA(ResolvePath(path).c_str(), FILE_APPEND_DATA,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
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
