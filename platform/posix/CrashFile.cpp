/*
 * Opens a file for crash output and writes to it with plain system calls. The constructor sorts
 * the path: a bare name is matched against the current directory without regard to case, using a
 * stack buffer, while any other path goes through ResolvePath. The object owns the descriptor
 * until its destructor closes it, and WriteAll works on a descriptor the caller keeps open.
 */
#include "platform/posix/CrashFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Files.h"
#include "platform/posix/RegularFile.h"

namespace plat::posix {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsPlainFileName(const char* path) {
  return std::strpbrk(path, "\\/:") == nullptr && std::strcmp(path, ".") != 0 &&
         std::strcmp(path, "..") != 0 && path[0] != '\0';
}

// The name of an entry of the current directory that equals the name without regard to
// case, as the path resolution finds it, copied into existing.
bool FindInCurrentDirectory(const char* name, char (&existing)[256]) {
  const int directory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return false;
  // The records are read in place, so the buffer needs their alignment; opendir would allocate.
  alignas(dirent64) char entries[4096];
  bool found = false;
  for (;;) {
    const ssize_t count = getdents64(directory, entries, sizeof entries);
    // Zero is the end of the directory, negative an error; both end the search.
    if (count <= 0) break;
    for (ssize_t at = 0; at < count && !found;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
      at += entry->d_reclen;
      const char* entryName = entry->d_name;
      std::size_t index = 0;
      // No length is needed: the shorter name stops the loop at its terminator, which differs from
      // any other character.
      while (entryName[index] != '\0' && LowerAscii(entryName[index]) == LowerAscii(name[index])) {
        ++index;
      }
      if (entryName[index] == '\0' && name[index] == '\0') {
        std::memcpy(existing, entryName, std::min(index + 1, sizeof existing));
        existing[sizeof existing - 1] = '\0';
        found = true;
      }
    }
    if (found) break;
  }
  close(directory);
  return found;
}

int CreateCrashFile(const char* path) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW;
  if (IsPlainFileName(path)) {
    char existing[256];
    return OpenRegularFile(FindInCurrentDirectory(path, existing) ? existing : path, kFlags);
  }
  return OpenRegularFile(ResolvePath(path).c_str(), kFlags);
}

}  // namespace

CrashFile::CrashFile(const char* path) : descriptor_(CreateCrashFile(path)) {}

CrashFile::~CrashFile() {
  if (descriptor_ >= 0) close(descriptor_);
}

bool WriteAll(int descriptor, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = write(descriptor, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as a failure too, or the loop could spin forever.
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace plat::posix
