#include "modules/MapView/MapGrid.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string_view>

#include "interfaces/FileSystem.h"

namespace {

constexpr int kMaxCells = 4096;
constexpr int kMinCellSize = 4;
constexpr int kMaxCellSize = 256;
constexpr int kGroundKinds = 8;
// The largest grid with its line ends and a generous header.
constexpr std::uint32_t kMaxFileSize = kMaxCells * (kMaxCells + 2) + 256;

std::optional<std::string> ReadWholeFile(IFile* file) {
  if (file == nullptr || file->Open("rb") == 0) return std::nullopt;
  const std::uint32_t size = file->GetSize();
  if (size > kMaxFileSize) return std::nullopt;
  std::string bytes(size, '\0');
  if (file->Read(bytes.data(), size) != size) return std::nullopt;
  return bytes;
}

// Cuts the text into lines, dropping a carriage return before each line feed.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : m_rest(text) {}

  std::optional<std::string_view> Next() {
    if (m_rest.empty()) return std::nullopt;
    const std::size_t end = m_rest.find('\n');
    std::string_view line = m_rest.substr(0, end);
    m_rest = end == std::string_view::npos ? std::string_view() : m_rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }

  // True when only empty lines remain.
  bool AtEnd() {
    while (const auto line = Next()) {
      if (!line->empty()) return false;
    }
    return true;
  }

 private:
  std::string_view m_rest;
};

// The blank-separated words of a header line: the tag, then numbers. False when the line
// does not hold exactly the tag and count numbers.
bool ReadHeader(std::string_view line, std::string_view tag, int* numbers, int count) {
  auto nextWord = [&line]() {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::string_view();
    line.remove_prefix(start);
    const std::size_t end = std::min(line.find(' '), line.size());
    const std::string_view word = line.substr(0, end);
    line.remove_prefix(end);
    return word;
  };
  if (nextWord() != tag) return false;
  for (int i = 0; i < count; ++i) {
    const std::string_view word = nextWord();
    const auto [stop, status] = std::from_chars(word.data(), word.data() + word.size(), numbers[i]);
    if (word.empty() || status != std::errc{} || stop != word.data() + word.size()) return false;
  }
  return nextWord().empty();
}

}  // namespace

std::optional<CMapGrid> CMapGrid::Load(IFile* mapFile, IFile* maiFile, std::string& error) {
  const auto mapText = ReadWholeFile(mapFile);
  if (!mapText) {
    error = "can not read the map file";
    return std::nullopt;
  }
  const auto maiText = ReadWholeFile(maiFile);
  if (!maiText) {
    error = "can not read the mai file";
    return std::nullopt;
  }

  CMapGrid grid;
  LineReader map(*mapText);
  int mapHeader[5] = {};
  const auto mapHeaderLine = map.Next();
  if (!mapHeaderLine || !ReadHeader(*mapHeaderLine, "VelmoraMap", mapHeader, 5) ||
      mapHeader[0] != 1) {
    error = "the map file has no valid header";
    return std::nullopt;
  }
  grid.m_columns = mapHeader[1];
  grid.m_rows = mapHeader[2];
  grid.m_cellWidth = mapHeader[3];
  grid.m_cellHeight = mapHeader[4];
  if (grid.m_columns < 1 || grid.m_columns > kMaxCells || grid.m_rows < 1 ||
      grid.m_rows > kMaxCells || grid.m_cellWidth < kMinCellSize ||
      grid.m_cellWidth > kMaxCellSize || grid.m_cellHeight < kMinCellSize ||
      grid.m_cellHeight > kMaxCellSize) {
    error = "the map file's sizes are out of range";
    return std::nullopt;
  }
  const auto columns = static_cast<std::size_t>(grid.m_columns);
  grid.m_ground.reserve(columns * static_cast<std::size_t>(grid.m_rows));
  for (int row = 0; row < grid.m_rows; ++row) {
    const auto line = map.Next();
    if (!line || line->size() != columns) {
      error = "the map file's row " + std::to_string(row) + " is not " +
              std::to_string(columns) + " cells long";
      return std::nullopt;
    }
    for (const char kind : *line) {
      if (kind < '0' || kind >= '0' + kGroundKinds) {
        error = "the map file's row " + std::to_string(row) + " has an unknown ground kind";
        return std::nullopt;
      }
      grid.m_ground.push_back(static_cast<std::uint8_t>(kind - '0'));
    }
  }
  if (!map.AtEnd()) {
    error = "the map file has more rows than its header says";
    return std::nullopt;
  }

  LineReader mai(*maiText);
  int maiHeader[3] = {};
  const auto maiHeaderLine = mai.Next();
  if (!maiHeaderLine || !ReadHeader(*maiHeaderLine, "VelmoraMai", maiHeader, 3) ||
      maiHeader[0] != 1 || maiHeader[1] != grid.m_columns || maiHeader[2] != grid.m_rows) {
    error = "the mai file's header does not fit the map";
    return std::nullopt;
  }
  grid.m_walkable.reserve(grid.m_ground.size());
  for (int row = 0; row < grid.m_rows; ++row) {
    const auto line = mai.Next();
    if (!line || line->size() != columns ||
        line->find_first_not_of(".#") != std::string_view::npos) {
      error = "the mai file's row " + std::to_string(row) + " is not " +
              std::to_string(columns) + " cells of '.' and '#'";
      return std::nullopt;
    }
    for (const char cell : *line) grid.m_walkable.push_back(cell == '.');
  }
  if (!mai.AtEnd()) {
    error = "the mai file has more rows than the map";
    return std::nullopt;
  }
  return grid;
}
