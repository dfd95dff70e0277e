#pragma once

#include <cstdint>
#include <string_view>

// Turns the system's errno values into the Windows failure codes of platform/LastError.h, so
// that every backend file reports failures the same way.
namespace plat::posix {

// The failure code that stands for an errno value.
std::uint32_t ErrnoToError(int errnoValue);

// As ErrnoToError, for a failure on a path: a missing name is FileNotFound when its
// directory exists and PathNotFound when the directory is missing too, as Windows tells them.
std::uint32_t PathErrnoToError(int errnoValue, std::string_view path);

// Sets the calling thread's last error from errno (read at the call) and returns false, for
// the failure paths of functions that return bool.
bool FailFromErrno();
bool FailFromPathErrno(std::string_view path);

}  // namespace plat::posix
