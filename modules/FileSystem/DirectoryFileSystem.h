#pragma once

#include <optional>
#include <string>
#include <vector>

#include "interfaces/FileSystem.h"

// A file system over a directory on disk. Names come from data files, so none may lead out
// of the directory: ".." is refused, and a full path only names an entry when it lies inside
// the directory. With a download manager, entries that it knows are handed out even when
// they are not on disk yet, so that they can be fetched; in the micro client's mode every
// entry that is not on disk yet is handed out as one to fetch.
class CDirectoryFileSystem final : public IFileSystem {
 public:
  CDirectoryFileSystem(std::string directory, int mode, IDownloadManager* downloadManager);

  IFile* OpenEntry(const char* name) override;
  void Release() override { delete this; }

 private:
  ~CDirectoryFileSystem() = default;

  // The entry's path on disk, or nothing for a name that would leave the directory.
  std::optional<std::string> PathOf(const char* name) const;

  const std::string m_directory;
  // The directory's components as a full path, which full names must start with.
  const std::vector<std::string> m_fullDirectory;
  const int m_mode;
  IDownloadManager* const m_downloadManager;
};
