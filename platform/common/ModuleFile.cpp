/*
 * Turns a library name into the path of an existing file: the extension is settled first, then a
 * directory or drive part in the name decides between one fixed place and a two-step search.
 */
#include "platform/common/ModuleFile.h"

#include "platform/Files.h"
#include "platform/Modules.h"
#include "platform/common/SystemPaths.h"

namespace plat::detail {

std::string WithDefaultExtension(std::string_view fileName) {
  std::string name(fileName);
  const auto nameStart = name.find_last_of("\\/:");
  // Looking only past the last separator keeps the dot in "mods.v2\core" from passing for an
  // extension, so the result is "mods.v2\core.dll".
  const std::string_view lastComponent =
      std::string_view(name).substr(nameStart == std::string::npos ? 0 : nameStart + 1);
  if (!lastComponent.empty() && lastComponent.back() == '.') {
    name.pop_back();
  } else if (lastComponent.find('.') == std::string_view::npos) {
    name += ".dll";
  }
  return name;
}

std::optional<std::string> FindModuleFile(const char* fileName) {
  const std::string name = WithDefaultExtension(fileName);
  if (name.find_first_of("\\/:") != std::string::npos) {
    std::string path = ResolvePath(name);
    if (IsExistingFile(path)) return path;
    return std::nullopt;
  }
  const std::string executableDirectory = ExecutableDirectory();
  // With an empty directory the joined text would be a path from the root, so this step is
  // skipped.
  if (!executableDirectory.empty()) {
    std::string besideExecutable =
        ResolvePath(executableDirectory + kDirectorySeparator + name);
    if (IsExistingFile(besideExecutable)) return besideExecutable;
  }
  std::string inCurrentDirectory = ResolvePath(name);
  if (IsExistingFile(inCurrentDirectory)) return inCurrentDirectory;
  return std::nullopt;
}

}  // namespace plat::detail
