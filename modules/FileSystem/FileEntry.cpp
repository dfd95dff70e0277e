/*
 * Opens the entry's file for binary reading, notes its size and hands out its bytes in order. Open
 * comes first: until it succeeds, the size is 0 and Read gives nothing.
 */
#include "modules/FileSystem/FileEntry.h"

#include <cstdio>
#include <limits>

int CFileEntry::Open(const char* mode) {
  m_file.reset();
  m_size = 0;
  // The game's files are only ever read.
  if (mode == nullptr || mode[0] != 'r') return 0;
  plat::FilePtr file = plat::OpenFile(m_path.c_str(), "rb");
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return 0;
  const long size = std::ftell(file.get());
  // The size is kept in 32 bits, so a larger file is refused.
  if (size < 0 || static_cast<unsigned long>(size) > std::numeric_limits<std::uint32_t>::max() ||
      std::fseek(file.get(), 0, SEEK_SET) != 0) {
    return 0;
  }
  m_size = static_cast<std::uint32_t>(size);
  m_file = std::move(file);
  return 1;
}

std::uint32_t CFileEntry::Read(void* buffer, std::uint32_t size) {
  if (!m_file || buffer == nullptr) return 0;
  return static_cast<std::uint32_t>(std::fread(buffer, 1, size, m_file.get()));
}
