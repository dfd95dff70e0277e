#pragma once

#include <cstdint>

class IDownloadManager;
class ITrace;

// An entry of a file system: a file on disk, or one that the download manager can fetch.
class IFile {
 public:
  // (Re)opens the file for reading from its start; the host passes "rb". Non-zero when it
  // can be read.
  virtual int Open(const char* mode) = 0;
  // The entry's id with the download manager, or -1 when it has none.
  virtual std::int32_t GetEntryId() = 0;
  // Non-zero when the entry is one the download manager knows, so that it may be fetched.
  virtual int IsFetchable() = 0;
  virtual void Release() = 0;

  // The open file's size in bytes; 0 when it is not open.
  virtual std::uint32_t GetSize() = 0;
  // Reads up to size bytes from the current position; the number read.
  virtual std::uint32_t Read(void* buffer, std::uint32_t size) = 0;

 protected:
  ~IFile() = default;
};

// A directory of game files.
class IFileSystem {
 public:
  // The entry of that name: a path relative to the file system's directory, or a full path
  // inside it; a name that leads out of the directory ("..", another full path) is no entry.
  // Null when the file is not on disk, the download manager does not know it either and the
  // mode is not the micro client's.
  virtual IFile* OpenEntry(const char* name) = 0;
  virtual void Release() = 0;

 protected:
  ~IFileSystem() = default;
};

inline constexpr int kFileSystemVersion = 1;

// Modes of CreateFileSystem: 0, or 2 in the micro client. In mode 2 every entry that is not
// on disk yet is handed out as fetchable (with the download manager's id for it, or -1); in
// mode 0 only those the download manager knows.
namespace file_system_mode {
inline constexpr int Local = 0;
inline constexpr int Micro = 2;
}  // namespace file_system_mode

// "CreateFileSystem": version, directory, mode, trace, where to store the file system, the
// download manager or null. Non-zero on success.
using CreateFileSystemFn = int (*)(int version, const char* directory, int mode, ITrace* trace,
                                   IFileSystem** fileSystem, IDownloadManager* downloadManager);
