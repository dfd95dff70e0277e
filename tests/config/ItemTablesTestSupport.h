#pragma once

#include <string>
#include <vector>

#include "tests/config/ScriptTableFixture.h"

namespace velmora::test {

// The item tables load through the script-table fixture.
using ItemTablesScriptTest = ScriptTableTest;

// A column file: rows of cells joined by "," and "\r\n" (cells needing no quotes).
std::string CsvText(const std::vector<std::vector<std::string>>& rows);

}  // namespace velmora::test
