#include "platform/posix/RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/LastError.h"
#include "platform/posix/ErrnoMapping.h"

namespace plat::posix {

int OpenRegularFile(const char* path, int flags, struct stat* status) {
  const int descriptor = ::open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    // A link that O_NOFOLLOW refused, or a FIFO that nobody reads.
    if (errno == ELOOP || errno == ENXIO) {
      SetLastError(error::AccessDenied);
    } else {
      FailFromPathErrno(path);
    }
    return -1;
  }
  struct stat own{};
  if (::fstat(descriptor, &own) != 0 || !S_ISREG(own.st_mode)) {
    ::close(descriptor);
    SetLastError(error::AccessDenied);
    return -1;
  }
  // The flag only guarded the open: reads and writes of a regular file never wait anyway.
  const int descriptorFlags = ::fcntl(descriptor, F_GETFL);
  if (descriptorFlags >= 0) ::fcntl(descriptor, F_SETFL, descriptorFlags & ~O_NONBLOCK);
  if (status != nullptr) *status = own;
  return descriptor;
}

bool ReadOpenFile(int descriptor, std::size_t size, std::string& bytes) {
  // One byte more room, so that a parser that ends the text with a terminator does not move
  // a large file.
  bytes.reserve(size + 1);
  bytes.resize(size);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(descriptor, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      FailFromErrno();
      bytes.clear();
      return false;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return true;
}

}  // namespace plat::posix
