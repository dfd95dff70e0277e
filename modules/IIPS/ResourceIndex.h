#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "modules/IIPS/EntryName.h"

// One entry the resource server offers: a file with its size in bytes, or a directory.
struct IndexEntry {
  EntryName name;
  std::uint64_t size = 0;  // 0 for a directory
};

// The resource server's index.txt. GBK text, one entry per line (LF or CRLF), the entry id
// being the line's zero-based number:
//   <path>\t<size>   a file, size in decimal bytes
//   <path>/          a directory (a path ending in a separator; anything after a tab is
//                    ignored)
// Paths are relative to the install tree, written with '\' or '/', and must lie in its Data
// directory, because everything else there (programs, libraries, settings) is not the
// server's to replace. A line that is not such an entry (empty, no size, a path with "..",
// a root, a drive or a ':', or outside Data) keeps its id but names no entry; of two lines
// with the same name (matched without regard to case) the first counts.
class CResourceIndex {
 public:
  // The longest index taken, from the server or from the copy kept on disk.
  static constexpr std::uint64_t kMaxBytes = std::uint64_t{32} << 20;

  static CResourceIndex Parse(std::string_view text);

  // The id of the entry with that match key (see MatchKey), or -1.
  std::int32_t Find(const std::string& key) const;
  // Null for an id that names no entry.
  const IndexEntry* Entry(std::int32_t id) const;
  // The ids of the files anywhere below a directory entry.
  std::vector<std::int32_t> FilesBelow(std::int32_t directoryId) const;
  std::size_t RefusedLines() const { return m_refusedLines; }

 private:
  std::vector<std::optional<IndexEntry>> m_entries;
  std::unordered_map<std::string, std::int32_t> m_ids;
  std::size_t m_refusedLines = 0;
};
