#pragma once

#include <optional>
#include <vector>

#include "platform/Window.h"

struct SDL_Window;

namespace plat::posix {

// Gives the window the shape of the region through the X shape extension: only its
// rectangles show and take the mouse. No region makes the window whole again.
void ApplyWindowShape(SDL_Window* window, const std::optional<std::vector<Rect>>& region);

}  // namespace plat::posix
