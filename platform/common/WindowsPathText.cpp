/*
 * Recognises a drive prefix and looks up a substitute directory for a drive in the environment.
 */
#include "platform/common/WindowsPathText.h"

#include "platform/Environment.h"
#include "platform/common/TextBytes.h"

namespace plat::detail {

bool HasDriveLetter(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

std::optional<std::string> MappedDriveDirectory(char letter) {
  // Upper-casing makes 'c' and 'C' read the same variable, VELMORA_DRIVE_C.
  const std::string variable = std::string("VELMORA_DRIVE_") + UpperAscii(letter);
  auto directory = GetEnvironment(variable.c_str());
  if (!directory.has_value() || directory->empty()) return std::nullopt;
  return directory;
}

}  // namespace plat::detail
