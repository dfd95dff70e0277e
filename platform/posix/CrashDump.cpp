/*
 * Both functions open the target through CrashFile, whose destructor closes it on every return
 * path, and pass its descriptor to a writer: one writes a minidump of the context, the other the
 * bytes as given.
 */
#include "platform/CrashDump.h"

#include "platform/LastError.h"
#include "platform/posix/CrashFile.h"
#include "platform/posix/ErrnoMapping.h"
#include "platform/posix/MinidumpWriter.h"

// The crash files: safe at a fatal signal (see CrashFile and MinidumpWriter).

namespace plat {

bool WriteMinidumpFile(const char* path, const CrashContext& context) {
  if (path == nullptr) {
    SetLastError(error::InvalidParameter);
    return false;
  }
  const posix::CrashFile file(path);
  if (file.Descriptor() < 0) return false;
  // errno is read before the file's destructor runs, as close could change it.
  if (!posix::WriteMinidump(file.Descriptor(), context)) return posix::FailFromErrno();
  return true;
}

bool WriteCrashFile(const char* path, std::string_view bytes) {
  if (path == nullptr) {
    SetLastError(error::InvalidParameter);
    return false;
  }
  const posix::CrashFile file(path);
  if (file.Descriptor() < 0) return false;
  if (!posix::WriteAll(file.Descriptor(), bytes.data(), bytes.size())) {
    return posix::FailFromErrno();
  }
  return true;
}

}  // namespace plat
