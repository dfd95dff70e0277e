#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plat::detail {

// One running process: its id and its executable's file name or path.
using ProcessListing = std::pair<std::uint32_t, std::string>;

// The system's running processes other than its idle process (id 0), in any order; false
// with LastError when the list cannot be read.
bool ListProcesses(std::vector<ProcessListing>& processes);

// The program's file for the first word of a command line: a name with a directory as
// written; a bare name beside the executable, in the current directory, then along PATH.
// ".exe" is tried too when the name has no extension.
std::optional<std::string> FindProgram(const std::string& name);

}  // namespace plat::detail
