/*
 * Builds test file contents as strings, with CRLF line ends.
 */
#include "tests/config/PetTablesFixture.h"

namespace velmora::test {

std::string SparseRow(const std::map<int, std::string>& cells) {
  std::string line;
  // The map is ordered, so its last key is the highest column; without cells the row is just the
  // line end.
  const int last = cells.empty() ? 0 : cells.rbegin()->first;
  for (int column = 0; column <= last; ++column) {
    if (column != 0) line += ',';
    if (const auto found = cells.find(column); found != cells.end()) line += found->second;
  }
  return line + "\r\n";
}

std::string TreeText(std::string_view xml) {
  return "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n" + std::string(xml);
}

}  // namespace velmora::test
