#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plat::detail {

// The file name with the Windows default extension: ".dll" when the name has none, and a
// trailing dot that asks for no extension removed.
std::string WithDefaultExtension(std::string_view fileName);

// The library file that a name stands for: a name with a directory is resolved like any
// path; a bare name is looked up beside the executable, then in the current directory. The
// system's own search would also try its directories and PATH; the program's libraries are
// never there.
std::optional<std::string> FindModuleFile(const char* fileName);

}  // namespace plat::detail
