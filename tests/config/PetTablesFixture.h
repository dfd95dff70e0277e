#pragma once

#include <map>
#include <string>
#include <string_view>

#include "tests/config/ScriptTableFixture.h"

namespace velmora::test {

// One line of a column file with the cells given by column (the others empty), ending in
// "\r\n"; the line runs to the highest column given.
std::string SparseRow(const std::map<int, std::string>& cells);

// A tree file's bytes: the GBK declaration followed by the XML given.
std::string TreeText(std::string_view xml);

// The pet tables load through the script-table fixture.
using PetTablesTest = ScriptTableTest;

}  // namespace velmora::test
