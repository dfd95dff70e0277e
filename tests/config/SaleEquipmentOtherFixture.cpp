/*
 * Joins cells with commas and ends the line with CRLF; cells are not quoted or escaped.
 */
#include "tests/config/SaleEquipmentOtherFixture.h"

namespace velmora::test {

std::string CsvLine(const std::vector<std::string>& cells) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i != 0) line += ',';
    line += cells[i];
  }
  return line + "\r\n";
}

}  // namespace velmora::test
