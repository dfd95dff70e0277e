#include "modules/FileSystem/DirectoryFileSystem.h"

#include <cstdint>

#include "interfaces/DownloadManager.h"
#include "modules/FileSystem/FileEntry.h"
#include "platform/Files.h"

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsFullPath(const char* name) {
  return IsSeparator(name[0]) || (name[0] != '\0' && name[1] == ':');
}

bool IsFile(const std::string& path) {
  const std::uint32_t attributes = plat::FileAttributes(path.c_str());
  return attributes != plat::attr::Invalid && (attributes & plat::attr::Directory) == 0;
}

}  // namespace

std::string CDirectoryFileSystem::PathOf(const char* name) const {
  if (IsFullPath(name) || m_directory.empty()) return name;
  std::string path = m_directory;
  if (!IsSeparator(path.back())) path += '\\';
  return path + name;
}

IFile* CDirectoryFileSystem::OpenEntry(const char* name) {
  if (name == nullptr || name[0] == '\0') return nullptr;
  std::string path = PathOf(name);
  const std::int32_t entryId =
      m_downloadManager != nullptr ? m_downloadManager->FindEntry(path.c_str()) : -1;
  if (entryId < 0 && !IsFile(path)) return nullptr;
  return new CFileEntry(std::move(path), entryId);
}
