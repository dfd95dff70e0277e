/*
 * Builds the text of a column file for tests, ending every row, the last too, with "\r\n".
 */
#include "tests/config/ItemTablesTestSupport.h"

namespace velmora::test {

std::string CsvText(const std::vector<std::vector<std::string>>& rows) {
  std::string text;
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i != 0) text += ',';
      text += row[i];
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace velmora::test
