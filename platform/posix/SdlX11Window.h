#pragma once

// Include after the platform headers: X11's macros (Success, None, Bool, Status) clash with them.
#include <X11/Xlib.h>

#include <optional>

struct SDL_Window;

namespace plat::posix {

// The X window under an SDL window, for what SDL cannot do itself.
struct X11Window {
  ::Display* display;
  ::Window window;
};

// Nothing for an SDL window that is not on X11 (or no window).
std::optional<X11Window> X11WindowOf(SDL_Window* window);

// Whether a window manager runs on the display (one would iconify and move windows).
bool HasWindowManager(::Display* display);

}  // namespace plat::posix
