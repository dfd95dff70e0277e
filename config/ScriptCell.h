#pragma once

#include <string>

#include "interfaces/Script.h"

// How every column table reads a cell of a script file.

// The cell as an integer: an integer as it is; a real truncated toward zero (beyond the
// 32-bit range it stops at the nearest limit, and NaN gives 0); a text scanned as "%d"
// scans it (white space, an optional sign, decimal digits; 0 when no number starts it;
// beyond the 32-bit range the nearest limit). A real or a text is rewritten in place as
// that integer (tag 1). An empty cell, a table, an unknown tag and a null cell give 0 and
// stay as they are, so an empty cell still reads as "" afterwards.
// Most cells hold integers: those are read inline, the rest by ReadNonIntegerCellInt.
int ReadNonIntegerCellInt(ScriptCell* cell);
inline int ReadCellInt(ScriptCell* cell) {
  if (cell != nullptr && cell->tag == script_cell_tag::Integer) return cell->integer;
  return ReadNonIntegerCellInt(cell);
}

// The cell as text: a text as it is ("" when its pointer is null); an empty cell "". An
// integer or a real gives its decimal form ("42", "-7", "2.5"; a real in its shortest
// exact form), since the component types a cell by how its text looks and a text column may
// hold digits. A table, an unknown tag and a null cell give "". The cell is not changed.
std::string ReadCellText(const ScriptCell* cell);
