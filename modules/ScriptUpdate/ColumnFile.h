#pragma once

#include <memory>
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

// A parsed column file (".cse"). Its cells point into its own copy of the file's bytes;
// readers may rewrite cells in place.
class CColumnFile {
 public:
  // Null with the error when the bytes break the format.
  static std::unique_ptr<CColumnFile> Parse(std::string bytes, ScriptError& error);

  CColumnFile(const CColumnFile&) = delete;
  CColumnFile& operator=(const CColumnFile&) = delete;

  IScriptTable* Root() { return &m_root; }
  // The line of the file (from 1) that each row of the root begins on.
  const std::vector<int>& RowLines() const { return m_rowLines; }

 private:
  explicit CColumnFile(std::string bytes);
  bool ParseRows(ScriptError& error);
  void LinkRows(const std::vector<int>& rowLengths);

  std::string m_text;
  std::vector<ScriptCell, LargeBufferAllocator<ScriptCell>> m_cells;
  std::vector<CColumnTable> m_rows;
  std::vector<ScriptCell> m_rowCells;
  std::vector<int> m_rowLines;
  CColumnTable m_root{nullptr, 0};
};
