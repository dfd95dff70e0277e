// Column files (".cse") of the stand-in script component.
//
// Format: CSV text in GBK (RFC 4180 quoting), one row per line.
// - Lines end with "\n" or "\r\n"; the last line needs no line end. A lone "\r" is an
//   ordinary character. An empty line is not a row.
// - Cells are separated by ","; nothing is trimmed. A cell that begins with '"' is quoted:
//   it runs to the next single '"', "" inside it stands for one '"', and it may hold commas
//   and line ends, which stay part of its text. After the closing quote comes ",", a line
//   end or the end of the file. A '"' inside an unquoted cell is an error.
// - Row 0 is the header; rows may have any number of cells (a short row is no error).
// - Each cell's type comes from its text, quoted or not: empty is tag 0; an optional '-' and
//   decimal digits within the 32-bit range is an integer (tag 1); what parses fully as a
//   finite double (fixed or exponent form, no '+', no white space) is a real (tag 2), which
//   includes integers beyond the 32-bit range; anything else is text (tag 3).
// - The root table holds one table cell (tag 4) per row, row 0 first. An index outside a
//   table reads as an empty cell.
// Errors name the line and column: an unclosed quote where its cell began.
#include "modules/ScriptUpdate/ColumnFile.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>

#include "modules/ScriptUpdate/ScriptText.h"

namespace {

// The bytes at which the scan of an unquoted cell stops: separators, line ends, quotes and
// the terminator after the file's last byte (the GBK check lets no other NUL through).
constexpr std::array<bool, 256> kMayEndCell = [] {
  std::array<bool, 256> stops{};
  for (const unsigned char c : {',', '\n', '\r', '"', '\0'}) stops[c] = true;
  return stops;
}();

// How many bytes are ',' or '\n', eight at a time: in a word XORed with one of them a
// matching byte is zero, and the mask below has the top bit of exactly the zero bytes.
std::size_t CountSeparators(const char* text, std::size_t size) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
  const auto zeroBytes = [](std::uint64_t word) {
    return ~(((word & kLow7) + kLow7) | word | kLow7);
  };
  std::size_t count = 0;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + i, sizeof word);
    const std::uint64_t matches =
        zeroBytes(word ^ (kOnes * ',')) | zeroBytes(word ^ (kOnes * '\n'));
    // One bit per matching byte, moved to the bottom of its byte and summed into the top one.
    count += static_cast<std::size_t>(((matches >> 7) * kOnes) >> 56);
  }
  for (; i < size; ++i) count += text[i] == ',' || text[i] == '\n';
  return count;
}

// The length of an unquoted cell that is an optional '-' and at most ten decimal digits within
// the 32-bit range, ending where a cell ends, with its value; 0 for any other cell, which
// the general scan reads. Most cells of the tables are such integers, and reading the value
// while finding the end saves a second look at every byte. The text is terminated (a NUL
// after the file's last byte).
std::size_t PlainIntegerLength(const char* at, std::int32_t& value) {
  const bool negative = *at == '-';
  const char* const digits = at + (negative ? 1 : 0);
  const char* end = digits;
  std::int64_t magnitude = 0;
  while (end - digits < 10 && static_cast<unsigned char>(*end - '0') < 10) {
    magnitude = magnitude * 10 + (*end - '0');
    ++end;
  }
  if (end == digits) return 0;
  const char next = *end;
  if (next != ',' && next != '\n' && next != '\0' && !(next == '\r' && end[1] == '\n')) return 0;
  if (magnitude > std::int64_t{0x7FFFFFFF} + (negative ? 1 : 0)) return 0;
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return static_cast<std::size_t>(end - at);
}

ScriptCell CellFromText(char* text, std::size_t length) {
  ScriptCell cell{};
  if (length == 0) {
    cell.tag = script_cell_tag::Empty;
    return cell;
  }
  const char* end = text + length;
  std::int32_t integer = 0;
  const auto [integerEnd, integerError] = std::from_chars(text, end, integer);
  if (integerError == std::errc() && integerEnd == end) {
    cell.tag = script_cell_tag::Integer;
    cell.integer = integer;
    return cell;
  }
  double real = 0;
  const auto [realEnd, realError] = std::from_chars(text, end, real);
  if (realError == std::errc() && realEnd == end && std::isfinite(real)) {
    cell.tag = script_cell_tag::Real;
    cell.real = real;
    return cell;
  }
  cell.tag = script_cell_tag::Text;
  cell.text = text;
  return cell;
}

}  // namespace

int CColumnTable::GetCount() { return m_count; }

ScriptCell* CColumnTable::GetCell(int index) {
  if (index >= 0 && index < m_count) return &m_cells[index];
  // Reset every time: a reader may have written to it.
  m_missing = ScriptCell{};
  return &m_missing;
}

bool CColumnFile::Parse(ScriptError& error) {
  if (auto gbkError = FindGbkError(m_text)) {
    error = std::move(*gbkError);
    return false;
  }
  // Room for the terminator of a last cell that ends with the file.
  m_text.push_back('\0');
  return ParseRows(error);
}

void CColumnFile::ReleaseMemory() {
  m_root = CColumnTable(nullptr, 0);
  // Swapped with empty ones: clear() would keep the capacity.
  std::string().swap(m_text);
  decltype(m_cells)().swap(m_cells);
  decltype(m_rows)().swap(m_rows);
  decltype(m_rowCells)().swap(m_rowCells);
  decltype(m_rowLines)().swap(m_rowLines);
  decltype(m_rowLengths)().swap(m_rowLengths);
}

// Each cell keeps its place in the file's bytes: an unquoted cell is used where it stands,
// a quoted one is unquoted over its own bytes (its text is shorter than they are), and the
// byte after the text (a separator, a line end, a dropped quote or the added terminator)
// takes its NUL. So the cells' pointers stay valid and the file is copied only once.
bool CColumnFile::ParseRows(ScriptError& error) {
  char* const text = m_text.data();
  const std::size_t size = m_text.size() - 1;
  const auto lineEndLength = [&](std::size_t i) -> std::size_t {
    if (i >= size) return 0;
    if (text[i] == '\n') return 1;
    return text[i] == '\r' && i + 1 < size && text[i + 1] == '\n' ? 2 : 0;
  };
  const auto atCellEnd = [&](std::size_t i) {
    return i >= size || text[i] == ',' || lineEndLength(i) > 0;
  };

  // Every cell ends at a comma, a line end or the end: one allocation holds them all, where
  // growing would move a large file's cells several times.
  m_cells.clear();
  m_cells.reserve(CountSeparators(text, size) + 1);
  m_rowLines.clear();
  m_rowLengths.clear();

  std::size_t read = 0;
  int line = 1;
  // Where the current line starts: cells already split have NULs in place of their ends, so
  // an error's position is counted from here, not found by searching for line ends.
  std::size_t lineStart = 0;
  const auto errorAt = [&](int atLine, std::size_t atLineStart, std::size_t offset,
                           const char* reason) {
    return ScriptError{atLine, reason, ColumnAt(m_text, atLineStart, offset)};
  };
  while (read < size) {
    if (const std::size_t blank = lineEndLength(read); blank > 0) {
      read += blank;
      ++line;
      lineStart = read;
      continue;
    }
    int cellCount = 0;
    m_rowLines.push_back(line);
    for (;;) {
      const std::size_t start = read;
      std::size_t finish = read;  // one past the cell's text
      std::int32_t integer = 0;
      bool plainInteger = false;
      if (const std::size_t length = PlainIntegerLength(text + read, integer); length > 0) {
        read += length;
        plainInteger = true;
      } else if (text[read] == '"') {
        const int openedOn = line;
        const std::size_t openedLineStart = lineStart;
        ++read;
        for (;;) {
          if (read >= size) {
            error = errorAt(openedOn, openedLineStart, start, "a quoted cell is not closed");
            return false;
          }
          const char c = text[read++];
          if (c == '"') {
            if (read < size && text[read] == '"') {
              ++read;
            } else {
              break;
            }
          } else if (c == '\n') {
            ++line;
            lineStart = read;
          }
          text[finish++] = c;
        }
        if (!atCellEnd(read)) {
          error = errorAt(line, lineStart, read, "text follows the closing quote of a cell");
          return false;
        }
      } else {
        // A run of ordinary bytes at a time: the scan stops only at the bytes that may end the
        // cell or break the format, and goes on after a lone '\r'.
        for (;;) {
          while (!kMayEndCell[static_cast<unsigned char>(text[read])]) ++read;
          if (read >= size || atCellEnd(read) || text[read] == '"') break;
          ++read;
        }
        if (read < size && text[read] == '"') {
          error = errorAt(line, lineStart, read, "a quote inside an unquoted cell");
          return false;
        }
        finish = read;
      }
      // The terminator may land on the separator itself: look at it first.
      const bool moreCells = read < size && text[read] == ',';
      const std::size_t lineEnd = lineEndLength(read);
      if (plainInteger) {
        ScriptCell& cell = m_cells.emplace_back();
        cell.tag = script_cell_tag::Integer;
        cell.integer = integer;
      } else {
        text[finish] = '\0';
        m_cells.push_back(CellFromText(text + start, finish - start));
      }
      ++cellCount;
      if (moreCells) {
        ++read;
        continue;
      }
      if (lineEnd > 0) {
        read += lineEnd;
        ++line;
        lineStart = read;
      }
      break;
    }
    m_rowLengths.push_back(cellCount);
  }
  LinkRows();
  return true;
}

void CColumnFile::LinkRows() {
  m_rows.clear();
  m_rows.reserve(m_rowLengths.size());
  ScriptCell* next = m_cells.data();
  for (const int length : m_rowLengths) {
    m_rows.emplace_back(next, length);
    next += length;
  }
  m_rowCells.resize(m_rows.size());
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    m_rowCells[i].tag = script_cell_tag::Table;
    m_rowCells[i].table = &m_rows[i];
  }
  m_root = CColumnTable(m_rowCells.data(), static_cast<int>(m_rowCells.size()));
}
