// Stand-in for the file-system module: "CreateFileSystem" makes a file system over a
// directory of the disk.

#include <cstdint>
#include <string>
#include <type_traits>

#include "interfaces/FileSystem.h"
#include "interfaces/ModuleExport.h"
#include "interfaces/Trace.h"
#include "modules/FileSystem/DirectoryFileSystem.h"
#include "platform/Files.h"

namespace {

constexpr std::uint32_t kErrorColour = 0x7B0092;

bool IsDirectory(const char* path) {
  const std::uint32_t attributes = plat::FileAttributes(path);
  return attributes != plat::attr::Invalid && (attributes & plat::attr::Directory) != 0;
}

}  // namespace

MODULE_EXPORT int CreateFileSystem(int version, const char* directory, int mode, ITrace* trace,
                                   IFileSystem** fileSystem, IDownloadManager* downloadManager) {
  if (version != kFileSystemVersion || directory == nullptr || fileSystem == nullptr ||
      (mode != file_system_mode::Local && mode != file_system_mode::Micro)) {
    return 0;
  }
  // Without a download manager nothing could ever appear in a missing directory.
  if (downloadManager == nullptr && !IsDirectory(directory)) {
    if (trace != nullptr) {
      const std::string line = std::string("CreateFileSystem : no directory ") + directory;
      trace->WriteLine(line.c_str(), kErrorColour, 9, 0, 1, 1);
    }
    return 0;
  }
  *fileSystem = new CDirectoryFileSystem(directory, mode, downloadManager);
  return 1;
}
static_assert(std::is_same_v<decltype(&CreateFileSystem), CreateFileSystemFn>);
