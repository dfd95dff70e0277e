#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plat::detail {

// The parts of a Windows path that every backend reads the same way.

inline bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDriveLetter(std::string_view path);

// The directory that stands for a drive letter (VELMORA_DRIVE_<X>, for tests that must not
// touch the real drive), as the variable gives it; none when it is unset or empty.
std::optional<std::string> MappedDriveDirectory(char letter);

}  // namespace plat::detail
