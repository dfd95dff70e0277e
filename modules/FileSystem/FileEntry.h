#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "interfaces/FileSystem.h"
#include "platform/Files.h"

// One entry of a directory file system: a file path, with the download manager's id for it
// (-1 when it has none) and whether the entry is one that may still have to be fetched.
class CFileEntry final : public IFile {
 public:
  CFileEntry(std::string path, std::int32_t entryId, bool fetchable)
      : m_path(std::move(path)), m_entryId(entryId), m_fetchable(fetchable) {}

  int Open(const char* mode) override;
  std::int32_t GetEntryId() override { return m_entryId; }
  int IsFetchable() override { return m_fetchable ? 1 : 0; }
  void Release() override { delete this; }
  std::uint32_t GetSize() override { return m_size; }
  std::uint32_t Read(void* buffer, std::uint32_t size) override;

 private:
  ~CFileEntry() = default;

  const std::string m_path;
  const std::int32_t m_entryId;
  const bool m_fetchable;
  plat::FilePtr m_file;
  std::uint32_t m_size = 0;
};
