/*
 * Drags a window by polling the mouse. Begin notes where inside the window it was grabbed, Follow
 * keeps that point under the pointer, and End releases the mouse.
 */
#include "platform/posix/WindowDrag.h"

#include "platform/Window.h"
#include "platform/posix/WindowRegistry.h"

#include <SDL.h>

namespace plat::posix {

void WindowDrag::Begin(WindowHandle window, Point screenPoint) {
  if (!mouse_.LeftButtonDown()) return;
  Rect rect;
  if (!WindowRegistry::Get().With(window, [&](WindowState& state) { rect = state.rect; })) return;
  window_ = window;
  // Grabbing at (130, 60) a window at (100, 50) stores (30, 10).
  offset_ = Point{screenPoint.x - rect.left, screenPoint.y - rect.top};
  SDL_CaptureMouse(SDL_TRUE);
}

void WindowDrag::Follow() {
  const auto pointer = mouse_.Query();
  Rect rect;
  if (!pointer ||
      !WindowRegistry::Get().With(window_, [&](WindowState& state) { rect = state.rect; })) {
    End();
    return;
  }
  const Point mouse = pointer->position;
  mouse_.Remember(mouse);
  const std::int32_t x = mouse.x - offset_.x;
  const std::int32_t y = mouse.y - offset_.y;
  if (x != rect.left || y != rect.top) {
    MoveWindow(window_, x, y, rect.right - rect.left, rect.bottom - rect.top, true);
  }
  // Checked after the move, so the position at release still counts.
  if (!pointer->leftButtonDown) End();
}

void WindowDrag::End() {
  window_ = nullptr;
  // Another window's capture keeps SDL's alive.
  if (WindowRegistry::Get().Capture() == nullptr) SDL_CaptureMouse(SDL_FALSE);
}

}  // namespace plat::posix
