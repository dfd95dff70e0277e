#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Api.h"

namespace plat {

// Paths are written the Windows way: backslash and slash both separate, and every component
// is matched without regard to case against what exists ("log\\x" finds "Log/x"). A drive
// letter "X:" stands for the directory named by the environment variable VELMORA_DRIVE_X,
// or for the root directory when it is unset. Components that do not exist yet are kept as
// written. Relative paths are relative to the current directory.
PLATFORM_API std::string ResolvePath(std::string_view windowsPath);

// File attributes with their Windows values.
namespace attr {
inline constexpr std::uint32_t ReadOnly = 0x01;
inline constexpr std::uint32_t Hidden = 0x02;
inline constexpr std::uint32_t System = 0x04;
inline constexpr std::uint32_t Directory = 0x10;
inline constexpr std::uint32_t Archive = 0x20;
inline constexpr std::uint32_t Normal = 0x80;
inline constexpr std::uint32_t Invalid = 0xFFFFFFFF;
}  // namespace attr

// Attributes of a file or directory; attr::Invalid with LastError on failure. A file whose
// owner may not write it is read-only; a name starting with '.' is hidden.
PLATFORM_API std::uint32_t FileAttributes(const char* path);
// Sets the read-only attribute (owner write permission); the other bits have no equivalent
// here and are accepted unchanged.
PLATFORM_API bool SetFileAttributes(const char* path, std::uint32_t attributes);

// Creates one directory; false with LastError AlreadyExists when it is there already,
// PathNotFound when its parent is missing.
PLATFORM_API bool MakeDirectory(const char* path);

// Copies the current directory into the buffer and returns its length; when the buffer is
// too small returns the size needed (terminator included) and copies nothing; 0 on failure.
PLATFORM_API std::uint32_t GetCurrentDir(std::uint32_t bufferSize, char* buffer);
PLATFORM_API bool SetCurrentDir(const char* path);

struct FileCloser {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// fopen with the path resolved; "b" and "t" are accepted and mean nothing here. Only a
// regular file opens: a directory, a FIFO or a device is refused with AccessDenied, as
// Windows refuses a directory, so that no file can hang a reader or never end. A writing
// mode ("w", "a", "+") refuses a symbolic link (on Windows any reparse point) at the path
// instead of following it: what the client writes stays in its tree.
PLATFORM_API FilePtr OpenFile(const char* path, const char* mode);

// The whole content of a regular file no longer than maxBytes. The size is checked before
// anything is allocated: a longer file fails with FileTooLarge and is not read. False with
// LastError on failure, bytes then empty.
PLATFORM_API bool ReadWholeFile(const char* path, std::uint64_t maxBytes, std::string& bytes);

// Creates an empty file for writing in place of whatever has that name: a file left over or
// a link is removed first, never followed, and the new file is created exclusively. For part
// files that are renamed into place once complete.
PLATFORM_API FilePtr CreateFreshFile(const char* path);

// A file that is only ever appended to. Every Write reaches the file in one system call,
// so that lines from several writers never interleave and nothing is lost when the
// process dies right after a write.
class PLATFORM_API AppendOnlyFile {
 public:
  AppendOnlyFile() = default;
  ~AppendOnlyFile();
  AppendOnlyFile(const AppendOnlyFile&) = delete;
  AppendOnlyFile& operator=(const AppendOnlyFile&) = delete;

  // Opens (creating it when missing) for appending; false with LastError on failure. As with
  // OpenFile, only a regular file opens and a link at the path is refused.
  bool Open(const char* path);
  bool IsOpen() const { return descriptor_ >= 0; }
  bool Write(std::string_view bytes);
  void Close();

 private:
  int descriptor_ = -1;
};

}  // namespace plat
