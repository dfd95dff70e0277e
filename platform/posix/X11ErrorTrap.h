#pragma once

// Include after the platform headers: X11's macros (Success, None, Bool, Status) clash with them.
#include <X11/Xlib.h>

#include <atomic>

namespace plat::posix {

// Catches the X errors of a few requests (a key another program grabbed, focus on a window
// that is not viewable, a display mode the screen refuses) instead of letting Xlib end the
// process. One trap at a time, on the thread that makes the requests.
class X11ErrorTrap {
 public:
  explicit X11ErrorTrap(::Display* display) : display_(display) {
    caught_ = false;
    previous_ = XSetErrorHandler(&Handler);
  }
  ~X11ErrorTrap() { XSetErrorHandler(previous_); }
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

  // Waits for the server to answer the requests made so far; true when one failed.
  bool Failed() {
    XSync(display_, False);
    return caught_;
  }

 private:
  static int Handler(::Display*, XErrorEvent*) {
    caught_ = true;
    return 0;
  }
  static inline std::atomic<bool> caught_{false};
  ::Display* display_;
  int (*previous_)(::Display*, XErrorEvent*) = nullptr;
};

}  // namespace plat::posix
