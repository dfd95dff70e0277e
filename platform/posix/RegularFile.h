#pragma once

#include <sys/stat.h>

// Opening a file where only a regular file will do, as Windows opens files: a directory, a
// FIFO, a socket or a device is refused, and the open never waits on one (a FIFO without a
// writer never ends, one without a reader never opens).
namespace plat::posix {

// Opens the path with the open flags given; O_NOFOLLOW among them also refuses a symbolic
// link as the last component, for files this process writes into its tree. The descriptor,
// or -1 with LastError set (AccessDenied for what is refused); status receives the open
// file's status when given. Safe in a signal handler.
int OpenRegularFile(const char* path, int flags, struct stat* status = nullptr);

}  // namespace plat::posix
