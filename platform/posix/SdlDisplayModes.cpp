/*
 * Asks SDL for the modes of display 0 and turns them into DisplayMode values through ModeOf, so
 * listed modes and the desktop's count bits alike.
 */
#include "platform/posix/SdlDisplayModes.h"

#include <SDL.h>

namespace plat::posix {
namespace {

// RGB888 has 24 colour bits in 4 bytes, so it is reported as 32.
DisplayMode ModeOf(const SDL_DisplayMode& mode) {
  // Windows counts the padding byte of 32-bit pixels, SDL's bit count does not.
  return DisplayMode{static_cast<std::uint32_t>(mode.w), static_cast<std::uint32_t>(mode.h),
                     static_cast<std::uint32_t>(SDL_BYTESPERPIXEL(mode.format) * 8),
                     static_cast<std::uint32_t>(mode.refresh_rate)};
}

}  // namespace

std::vector<DisplayMode> SdlDisplayModes() {
  std::vector<DisplayMode> modes;
  const int count = SDL_GetNumDisplayModes(0);
  // SDL reports failure as a negative count, which leaves the list empty.
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode{};
    if (SDL_GetDisplayMode(0, i, &mode) != 0) break;
    modes.push_back(ModeOf(mode));
  }
  return modes;
}

std::optional<DisplayMode> SdlDesktopMode() {
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return std::nullopt;
  return ModeOf(mode);
}

}  // namespace plat::posix
