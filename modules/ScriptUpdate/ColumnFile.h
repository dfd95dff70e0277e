#pragma once

#include <string>
#include <vector>

#include "interfaces/Script.h"
#include "modules/ScriptUpdate/LargeBufferAllocator.h"
#include "modules/ScriptUpdate/ScriptError.h"

// The cells of one row, or the root's one table cell per row. An index outside the table
// reads as an empty cell.
class CColumnTable final : public IScriptTable {
 public:
  CColumnTable(ScriptCell* cells, int count) : m_cells(cells), m_count(count) {}

  int GetCount() override;
  ScriptCell* GetCell(int index) override;

 private:
  ScriptCell* m_cells;
  int m_count;
  ScriptCell m_missing{};
};

// A parser of column files (".cse") that keeps its buffers from one file to the next: the
// reader puts a file's bytes into Bytes(), Parse splits them into cells that point into those
// bytes, and readers may rewrite the cells in place. Fresh memory is the dearest part of
// reading a large file (every new page is faulted in and zeroed), so the bytes, the cells
// and the rows reuse what the files before took, until ReleaseMemory.
class CColumnFile {
 public:
  CColumnFile() = default;
  CColumnFile(const CColumnFile&) = delete;
  CColumnFile& operator=(const CColumnFile&) = delete;

  // The bytes of the file to parse next; parsing changes them.
  std::string& Bytes() { return m_text; }
  // False with the error when the bytes break the format. The root and the row lines are
  // those of this file until the next Parse.
  bool Parse(ScriptError& error);

  IScriptTable* Root() { return &m_root; }
  // The line of the file (from 1) that each row of the root begins on.
  const std::vector<int>& RowLines() const { return m_rowLines; }

  // Gives back the memory the buffers hold; the parser stays usable.
  void ReleaseMemory();

 private:
  bool ParseRows(ScriptError& error);
  void LinkRows();

  std::string m_text;
  std::vector<ScriptCell, LargeBufferAllocator<ScriptCell>> m_cells;
  std::vector<CColumnTable> m_rows;
  std::vector<ScriptCell> m_rowCells;
  std::vector<int> m_rowLines;
  std::vector<int> m_rowLengths;
  CColumnTable m_root{nullptr, 0};
};
