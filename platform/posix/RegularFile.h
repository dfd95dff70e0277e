#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>

// Opening a file where only a regular file will do, as Windows opens files: a directory, a
// FIFO, a socket or a device is refused, and the open never waits on one (a FIFO without a
// writer never ends, one without a reader never opens).
namespace plat::posix {

// Opens the path with the open flags given; O_NOFOLLOW among them also refuses a symbolic
// link as the last component, for files this process writes into its tree. The descriptor,
// or -1 with LastError set (AccessDenied for what is refused); status receives the open
// file's status when given. Safe in a signal handler.
int OpenRegularFile(const char* path, int flags, struct stat* status = nullptr);

// Reads the first size bytes of an open file (its size when it was opened, so a writer that
// adds to it meanwhile adds nothing); fewer when it is shorter by now. False with LastError
// set when a read fails, with bytes emptied.
bool ReadOpenFile(int descriptor, std::size_t size, std::string& bytes);

}  // namespace plat::posix
