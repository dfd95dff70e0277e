#pragma once

#include <string>

namespace plat::detail {

// How the system writes a path and a list of directories (PATH).
#if defined(_WIN32)
inline constexpr char kDirectorySeparator = '\\';
inline constexpr char kPathListSeparator = ';';
#else
inline constexpr char kDirectorySeparator = '/';
inline constexpr char kPathListSeparator = ':';
#endif

// A file of the system's own path that exists and can be opened as a file: neither missing
// nor a directory (a device or a FIFO counts where the system has them).
bool IsExistingFile(const std::string& systemPath);
// A file that holds a program: a regular file only.
bool IsRegularFile(const std::string& systemPath);

}  // namespace plat::detail
