/*
 * Turns index text into a vector whose positions are the entry ids and a map from match key to id.
 * Parse cuts the text into lines and ParseLine accepts or refuses each one; a refused line still
 * takes its place in the vector, so later ids do not shift. The lookups then only read these two
 * containers.
 */
#include "modules/IIPS/ResourceIndex.h"

#include <charconv>
#include <limits>

namespace {

// A directory may be "Data\\" itself, but a file needs a component after it.
bool IsInDataDirectory(const EntryName& name) {
  return !name.absolute && name.components.size() >= (name.directory ? 1u : 2u) &&
         MatchKey(EntryName{{name.components.front()}, false, false}) == "data";
}

std::optional<std::uint64_t> ParseSize(std::string_view text) {
  std::uint64_t size = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  // from_chars stops at the first character that is no digit, so "12a" is caught only by comparing
  // the end. A number too large for 64 bits sets the error.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return size;
}

std::optional<IndexEntry> ParseLine(std::string_view line) {
  const std::size_t tab = line.find('\t');
  std::optional<EntryName> name = SplitEntryName(line.substr(0, tab));
  if (!name || !IsInDataDirectory(*name)) return std::nullopt;
  if (name->directory) return IndexEntry{std::move(*name), 0};
  // Without a tab, tab + 1 would wrap to 0 and the whole line would be read as the size.
  if (tab == std::string_view::npos) return std::nullopt;
  const std::optional<std::uint64_t> size = ParseSize(line.substr(tab + 1));
  if (!size) return std::nullopt;
  return IndexEntry{std::move(*name), *size};
}

}  // namespace

CResourceIndex CResourceIndex::Parse(std::string_view text) {
  CResourceIndex index;
  std::size_t start = 0;
  constexpr auto kMaxEntries = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
  while (start < text.size() && index.m_entries.size() < kMaxEntries) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    const auto id = static_cast<std::int32_t>(index.m_entries.size());
    std::optional<IndexEntry> entry = ParseLine(line);
    // try_emplace keeps the id already stored, so a repeated name loses its entry here and counts
    // as refused.
    if (entry && !index.m_ids.try_emplace(MatchKey(entry->name), id).second) entry.reset();
    if (!entry && !line.empty()) ++index.m_refusedLines;
    index.m_entries.push_back(std::move(entry));
  }
  return index;
}

std::int32_t CResourceIndex::Find(const std::string& key) const {
  const auto found = m_ids.find(key);
  return found != m_ids.end() ? found->second : -1;
}

const IndexEntry* CResourceIndex::Entry(std::int32_t id) const {
  if (id < 0 || static_cast<std::size_t>(id) >= m_entries.size() || !m_entries[id]) {
    return nullptr;
  }
  return &*m_entries[id];
}

std::vector<std::int32_t> CResourceIndex::FilesBelow(std::int32_t directoryId) const {
  std::vector<std::int32_t> files;
  const IndexEntry* directory = Entry(directoryId);
  if (directory == nullptr || !directory->name.directory) return files;
  const std::string prefix = MatchKey(directory->name);
  for (const auto& [key, id] : m_ids) {
    const bool isFile = key.back() != '/';
    // The prefix ends with '/', so "data/map/" takes "data/map/a.txt" but not "data/map2.txt". The
    // ids come in the map's order, which is unspecified.
    if (isFile && key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0) {
      files.push_back(id);
    }
  }
  return files;
}
