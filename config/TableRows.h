#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "config/ScriptCell.h"
#include "interfaces/Script.h"

// How every table asks for its files and reads their rows and cells.

// Whether a failed load writes "加载%s脚本不成功！"; some tables fail without a line.
enum class LoadFailure { Reported, Silent };

// Loads the file into the sink through the script component the manager was given. 0 when
// there is none (without a line) or the load failed.
int LoadTableFile(const char* fileName, IScriptSink* sink,
                  LoadFailure failure = LoadFailure::Reported);

// The cells of row index of a column file, null when the root holds no row there.
IScriptTable* RowAt(IScriptTable* root, int index);

// A cell of a row, null outside the row, which reads as an empty cell.
ScriptCell* CellAt(IScriptTable* row, int column);

inline int IntAt(IScriptTable* row, int column) { return ReadCellInt(CellAt(row, column)); }

// At most N - 1 bytes of the text and a terminating zero.
template <std::size_t N>
void CopyText(char (&field)[N], std::string_view text) {
  const std::size_t length = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

template <std::size_t N>
void CopyTextAt(IScriptTable* row, int column, char (&field)[N]) {
  CopyText(field, ReadCellText(CellAt(row, column)));
}

// One row of a column file, read by 0-based column; a column the row lacks reads as empty.
// It asks the row for its length once: a large table reads millions of cells.
class ColumnRow {
 public:
  explicit ColumnRow(IScriptTable* cells) : m_cells(cells), m_count(cells->GetCount()) {}

  IScriptTable* Cells() const { return m_cells; }
  int CellCount() const { return m_count; }
  // The cell, null outside the row.
  ScriptCell* Cell(int column) const {
    return column >= 0 && column < m_count ? m_cells->GetCell(column) : nullptr;
  }
  int Int(int column) const { return ReadCellInt(Cell(column)); }
  std::string Text(int column) const { return ReadCellText(Cell(column)); }
  // At most size - 1 bytes and a terminating zero.
  void CopyText(int column, char* field, std::size_t size) const;
  // The same, the rest of the field cleared so that nothing of an earlier row stays.
  void CopyTextCleared(int column, char* field, std::size_t size) const;
  // All size bytes: the text, then zero bytes; no terminator when the text is that long.
  void FillText(int column, char* field, std::size_t size) const;

 private:
  IScriptTable* m_cells;
  int m_count;
};

// The helpers above for a row read as a ColumnRow.
inline ScriptCell* CellAt(const ColumnRow& row, int column) { return row.Cell(column); }
inline int IntAt(const ColumnRow& row, int column) { return row.Int(column); }
template <std::size_t N>
void CopyTextAt(const ColumnRow& row, int column, char (&field)[N]) {
  CopyText(field, row.Text(column));
}

// Calls read with each row (as the row table, or as a ColumnRow when read takes one) from
// row first on, passing over cells of the root that are no rows. read may return false to
// stop the walk; then the answer is false.
template <typename Read>
bool ForEachRow(IScriptTable* root, int first, Read&& read) {
  const int count = root->GetCount();
  for (int index = first; index < count; ++index) {
    IScriptTable* row = RowAt(root, index);
    if (row == nullptr) continue;
    using Argument = std::conditional_t<std::is_invocable_v<Read&, const ColumnRow&>,
                                        const ColumnRow&, IScriptTable*>;
    using Answer = std::invoke_result_t<Read&, Argument>;
    if constexpr (std::is_same_v<Argument, IScriptTable*>) {
      if constexpr (std::is_void_v<Answer>) {
        read(row);
      } else if (!read(row)) {
        return false;
      }
    } else {
      if constexpr (std::is_void_v<Answer>) {
        read(ColumnRow(row));
      } else if (!read(ColumnRow(row))) {
        return false;
      }
    }
  }
  return true;
}

// The base of a table whose file changing on disk is read again as it was first read.
class ReloadAsLoad : public IScriptSink {
 public:
  int OnScriptReload(IScriptTable* table, IResDocument* document, const char* fileName) final {
    return OnScriptLoad(table, document, fileName);
  }

 protected:
  ~ReloadAsLoad() = default;
};
