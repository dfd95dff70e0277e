/*
 * Keeps one error code per thread and fills it from POSIX errno values. A failed call goes through
 * FailFromErrno or FailFromPathErrno, which read errno, map it, store the result with SetLastError
 * and return false for the caller to pass on. LastError then gives the code back on the same
 * thread, and SystemErrorText words it. The helpers read errno themselves, so nothing that may
 * change it can run between the failed call and the helper.
 */
#include "platform/LastError.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/posix/ErrnoMapping.h"

namespace plat {

namespace {

// Thread-local, so a failure on one thread never replaces the code another thread is about to
// read. Each thread starts with Success.
thread_local std::uint32_t t_lastError = error::Success;

}  // namespace

std::uint32_t LastError() { return t_lastError; }

void SetLastError(std::uint32_t code) { t_lastError = code; }

std::string SystemErrorText(std::uint32_t code) {
  // The English system texts, line end included, as the message table words them; the
  // insert of BadExeFormat is left in place as it is when inserts are ignored.
  switch (code) {
    case error::Success: return "The operation completed successfully.\r\n";
    case error::FileNotFound: return "The system cannot find the file specified.\r\n";
    case error::PathNotFound: return "The system cannot find the path specified.\r\n";
    case error::AccessDenied: return "Access is denied.\r\n";
    case error::InvalidHandle: return "The handle is invalid.\r\n";
    case error::NotEnoughMemory:
      return "Not enough memory resources are available to process this command.\r\n";
    case error::NoMoreFiles: return "There are no more files.\r\n";
    case error::WriteProtect: return "The media is write protected.\r\n";
    case error::BadLength:
      return "The program issued a command but the command length is incorrect.\r\n";
    case error::SharingViolation:
      return "The process cannot access the file because it is being used by another "
             "process.\r\n";
    case error::InvalidParameter: return "The parameter is incorrect.\r\n";
    case error::DiskFull: return "There is not enough space on the disk.\r\n";
    case error::InsufficientBuffer:
      return "The data area passed to a system call is too small.\r\n";
    case error::InvalidName:
      return "The filename, directory name, or volume label syntax is incorrect.\r\n";
    case error::ModNotFound: return "The specified module could not be found.\r\n";
    case error::ProcNotFound: return "The specified procedure could not be found.\r\n";
    case error::AlreadyExists: return "Cannot create a file when that file already exists.\r\n";
    case error::BadExeFormat: return "%1 is not a valid Win32 application.\r\n";
    case error::FilenameTooLong: return "The filename or extension is too long.\r\n";
    case error::FileTooLarge:
      return "The file size exceeds the limit allowed and cannot be saved.\r\n";
    case error::TooManyPosts: return "Too many posts were made to a semaphore.\r\n";
    case error::InvalidWindowHandle: return "Invalid window handle.\r\n";
    case error::ClassAlreadyExists: return "Class already exists.\r\n";
    case error::ClassDoesNotExist: return "Class does not exist.\r\n";
    // A code without a case gives an empty string, so callers must be ready for a text without
    // even the line end.
    default: return {};
  }
}

namespace posix {

// Several errno values share one code, so the original errno cannot be recovered from the result.
std::uint32_t ErrnoToError(int errnoValue) {
  switch (errnoValue) {
    case 0: return error::Success;
    case ENOENT: return error::FileNotFound;
    case ENOTDIR: return error::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR: return error::AccessDenied;
    case EBADF:
    case ECHILD: return error::InvalidHandle;
    case ENOMEM:
    case EAGAIN:
    case EMFILE:
    // Running out of descriptors or hitting a temporary limit counts as a lack of resources, just
    // like a lack of memory.
    case ENFILE: return error::NotEnoughMemory;
    case EROFS: return error::WriteProtect;
    case EBUSY:
    case ETXTBSY: return error::SharingViolation;
    case EINVAL:
    case ESRCH: return error::InvalidParameter;
    case ENOSPC:
    case EDQUOT: return error::DiskFull;
    case ERANGE: return error::InsufficientBuffer;
    case EILSEQ:
    case ELOOP: return error::InvalidName;
    case ENAMETOOLONG: return error::FilenameTooLong;
    case EEXIST: return error::AlreadyExists;
    case ENOEXEC: return error::BadExeFormat;
    // An errno without a case still becomes an error, so a failure is not reported as Success.
    default: return error::AccessDenied;
  }
}

// Splits ENOENT in two, as errno does not say which part of the path is missing: for "/a/b/c.txt"
// the directory "/a/b" is looked up, giving FileNotFound if it exists and PathNotFound if not.
std::uint32_t PathErrnoToError(int errnoValue, std::string_view path) {
  if (errnoValue != ENOENT) return ErrnoToError(errnoValue);
  const auto slash = path.find_last_of('/');
  // Without a slash the parent is the working directory, and with only a leading one it is the
  // root; neither needs a lookup.
  if (slash == std::string_view::npos || slash == 0) return error::FileNotFound;
  const std::string directory(path.substr(0, slash));
  struct stat status{};
  // A stat that fails for whatever reason counts as a missing directory. It may change errno,
  // which does not matter here because the value came in as an argument.
  const bool directoryExists = ::stat(directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  return directoryExists ? error::FileNotFound : error::PathNotFound;
}

bool FailFromErrno() {
  SetLastError(ErrnoToError(errno));
  return false;
}

bool FailFromPathErrno(std::string_view path) {
  SetLastError(PathErrnoToError(errno, path));
  return false;
}

}  // namespace posix

}  // namespace plat
