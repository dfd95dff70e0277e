/*
 * Builds the line from two GBK texts, taking null as empty; the text "A\r\nB" loses its carriage
 * return and comes out as A\nB.
 */
#include "platform/common/HeadlessBoxLine.h"

#include "platform/Text.h"

namespace plat::detail {

std::string HeadlessBoxLine(const char* text, const char* caption) {
  std::string line = "messagebox: " + GbkToUtf8(caption != nullptr ? caption : "") + " | ";
  for (const char c : GbkToUtf8(text != nullptr ? text : "")) {
    if (c == '\n') {
      line += "\\n";
    } else if (c != '\r') {
      line += c;
    }
  }
  line += '\n';
  return line;
}

}  // namespace plat::detail
