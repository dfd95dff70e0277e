/*
 * Reads the pointer from the X server once a display is known and falls back to SDL's global state
 * otherwise. GlobalPosition also stores its result in the atomics that LastSeen reads from other
 * threads.
 */
#include "platform/posix/SdlMouse.h"

#include <SDL.h>
#include <X11/Xlib.h>

namespace plat::posix {

std::optional<SdlMouse::Pointer> SdlMouse::Query() {
  if (display_ == nullptr) return std::nullopt;
  ::Window root = 0;
  ::Window child = 0;
  int rootX = 0;
  int rootY = 0;
  int windowX = 0;
  int windowY = 0;
  unsigned int buttons = 0;
  // False here means the pointer is on another X screen than this root, so the coordinates are not
  // used.
  if (!XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY,
                     &windowX, &windowY, &buttons)) {
    return std::nullopt;
  }
  return Pointer{Point{rootX, rootY}, (buttons & Button1Mask) != 0};
}

Point SdlMouse::GlobalPosition() {
  Point point;
  if (const auto pointer = Query()) {
    point = pointer->position;
  } else {
    SDL_GetGlobalMouseState(&point.x, &point.y);
  }
  Remember(point);
  return point;
}

bool SdlMouse::LeftButtonDown() {
  if (const auto pointer = Query()) return pointer->leftButtonDown;
  return (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
}

void SdlMouse::Remember(Point point) {
  x_ = point.x;
  y_ = point.y;
}

}  // namespace plat::posix
