/*
 * Both checks use stat, which follows symbolic links; a path it can't reach counts as no file.
 */
#include "platform/common/SystemPaths.h"

#include <sys/stat.h>

namespace plat::detail {

// Devices and pipes pass too.
bool IsExistingFile(const std::string& systemPath) {
  struct stat status{};
  return ::stat(systemPath.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool IsRegularFile(const std::string& systemPath) {
  struct stat status{};
  return ::stat(systemPath.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace plat::detail
