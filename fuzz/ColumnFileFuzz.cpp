// Fuzz target: a column file (".cse") as the script component parses it.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "interfaces/Script.h"
#include "modules/ScriptUpdate/ColumnFile.h"

namespace {

// Keeps the reads of the texts from being optimised away.
volatile std::size_t g_textBytes = 0;

// A cell as a table reads it: every text up to its terminator, every row through its table.
void ReadCell(const ScriptCell& cell, std::size_t& sum) {
  switch (cell.tag) {
    case script_cell_tag::Empty:
    case script_cell_tag::Integer:
    case script_cell_tag::Real:
      return;
    case script_cell_tag::Text:
      if (cell.text == nullptr) __builtin_trap();
      sum += std::strlen(cell.text);
      return;
    default:
      // Only the root holds tables, and no cell has any other tag.
      __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One parser for every input, as the component reuses one for file after file: what an
  // input leaves in its buffers must not show in the next one's cells.
  static CColumnFile file;
  ScriptError error;
  file.Bytes().assign(reinterpret_cast<const char*>(data), size);
  if (!file.Parse(error)) {
    if (error.reason.empty() || error.line < 1) __builtin_trap();
    return 0;
  }
  IScriptTable* const root = file.Root();
  std::size_t sum = 0;
  const int rows = root->GetCount();
  for (int row = 0; row < rows; ++row) {
    const ScriptCell* const rowCell = root->GetCell(row);
    if (rowCell->tag != script_cell_tag::Table || rowCell->table == nullptr) __builtin_trap();
    IScriptTable* const cells = rowCell->table;
    // Readers ask past the end of short rows; those cells are empty.
    const int count = cells->GetCount();
    for (int column = -1; column <= count; ++column) {
      ScriptCell* const cell = cells->GetCell(column);
      ReadCell(*cell, sum);
      if ((column < 0 || column == count) && cell->tag != script_cell_tag::Empty) __builtin_trap();
    }
  }
  if (root->GetCell(rows)->tag != script_cell_tag::Empty) __builtin_trap();
  g_textBytes = sum;
  return 0;
}
