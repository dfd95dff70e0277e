#pragma once

#include <optional>
#include <string>

#include "tests/e2e/shell/XvfbDisplay.h"

namespace shell_e2e {

// The screen of the Windows session the test runs in (under Wine, the X display Wine draws
// on), seen through the system's own window list and screen device context.
class WindowsScreen {
 public:
  // The top-level window with that title (UTF-8), in screen coordinates.
  std::optional<XvfbDisplay::Window> FindWindow(const std::string& title) const;
  // What the screen shows now.
  XvfbDisplay::Picture Screenshot() const;
};

}  // namespace shell_e2e
