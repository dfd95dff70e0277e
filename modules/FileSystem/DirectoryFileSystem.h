#pragma once

#include <string>
#include <utility>

#include "interfaces/FileSystem.h"

// A file system over a directory on disk. With a download manager, entries that are not on
// disk yet but that the manager knows are handed out too, so that they can be fetched.
class CDirectoryFileSystem final : public IFileSystem {
 public:
  CDirectoryFileSystem(std::string directory, IDownloadManager* downloadManager)
      : m_directory(std::move(directory)), m_downloadManager(downloadManager) {}

  IFile* OpenEntry(const char* name) override;
  void Release() override { delete this; }

 private:
  ~CDirectoryFileSystem() = default;

  std::string PathOf(const char* name) const;

  const std::string m_directory;
  IDownloadManager* const m_downloadManager;
};
