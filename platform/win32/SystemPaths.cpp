#include "platform/common/SystemPaths.h"

#include "platform/win32/WindowsApi.h"

namespace plat::detail {

bool IsExistingFile(const std::string& systemPath) {
  const DWORD attributes = ::GetFileAttributesA(systemPath.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A Windows disk path is a file or a directory.
bool IsRegularFile(const std::string& systemPath) { return IsExistingFile(systemPath); }

}  // namespace plat::detail
