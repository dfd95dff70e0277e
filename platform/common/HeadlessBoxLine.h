#pragma once

#include <string>

namespace plat::detail {

// A message box as the one line a run without a screen writes to standard error:
// "messagebox: <caption> | <text>\n" in UTF-8, the text's line ends shown as "\n".
std::string HeadlessBoxLine(const char* text, const char* caption);

}  // namespace plat::detail
