/*
 * Finds a program's file by listing directories and file names, then trying the pairs until one is
 * a regular file. Directories form the outer loop, so both spellings of a name are tried in one
 * directory before the next is looked at, and an earlier directory wins.
 */
#include <algorithm>
#include <string_view>

#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/Modules.h"
#include "platform/common/ProcessList.h"
#include "platform/common/SystemPaths.h"
#include "platform/common/WindowsPathText.h"

namespace plat::detail {
namespace {

bool HasDirectory(std::string_view name) {
  // A drive letter counts as a directory even without a separator, as in "C:tool".
  return HasDriveLetter(name) || name.find_first_of("\\/") != std::string_view::npos;
}

// The names to try for a program: as written, then with ".exe" when it has no extension.
std::vector<std::string> ProgramFileNames(const std::string& name) {
  std::vector<std::string> names{name};
  const auto lastSeparator = name.find_last_of("\\/:");
  const auto fileName = lastSeparator == std::string::npos
                            ? std::string_view(name)
                            : std::string_view(name).substr(lastSeparator + 1);
  if (fileName.find('.') == std::string_view::npos) names.push_back(name + ".exe");
  return names;
}

}  // namespace

std::optional<std::string> FindProgram(const std::string& name) {
  // An empty directory stands for the name as written.
  std::vector<std::string> directories;
  if (HasDirectory(name)) {
    directories.emplace_back();
  } else {
    directories.push_back(ExecutableDirectory());
    directories.emplace_back(".");
    const std::string path = GetEnvironment("PATH").value_or("");
    for (std::size_t begin = 0; begin <= path.size();) {
      // When no separator is left, find gives npos and min turns it into the end of the text;
      // begin then passes the size and the loop stops.
      const auto end = std::min(path.find(kPathListSeparator, begin), path.size());
      // Empty parts are dropped, since an empty directory has its own meaning here: with ':' as
      // separator, "/a::/b" adds "/a" and "/b".
      if (end > begin) directories.push_back(path.substr(begin, end - begin));
      begin = end + 1;
    }
  }
  const std::vector<std::string> fileNames = ProgramFileNames(name);
  for (const auto& directory : directories) {
    for (const auto& fileName : fileNames) {
      const std::string candidate =
          ResolvePath(directory.empty() ? fileName : directory + kDirectorySeparator + fileName);
      if (IsRegularFile(candidate)) return candidate;
    }
  }
  return std::nullopt;
}

}  // namespace plat::detail
