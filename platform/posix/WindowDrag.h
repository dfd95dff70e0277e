#pragma once

#include "platform/Messages.h"
#include "platform/posix/SdlMouse.h"

namespace plat::posix {

// Moves a window with the mouse until the left button goes up: the default handling of a
// press on the caption, since bare X servers have no window manager to do it. UI thread only.
class WindowDrag {
 public:
  explicit WindowDrag(SdlMouse& mouse) : mouse_(mouse) {}

  // Starts only while the left button is still down (the press's message may come late).
  void Begin(WindowHandle window, Point screenPoint);
  // Puts the dragged window under the mouse; ends the drag once the button is up. Polled:
  // SDL reports no motion while the window moves along with the mouse (the position inside
  // the window stays the same).
  void Follow();
  void End();

  // The window being dragged; null when none is.
  WindowHandle Dragged() const { return window_; }

 private:
  SdlMouse& mouse_;
  WindowHandle window_ = nullptr;
  Point offset_;
};

}  // namespace plat::posix
