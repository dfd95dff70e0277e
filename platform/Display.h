#pragma once

#include <cstdint>

#include "platform/Api.h"
#include "platform/SystemInfo.h"

namespace plat {

// The primary screen's size in pixels (as GetSystemMetrics SM_CXSCREEN / SM_CYSCREEN);
// 1024x768 off-screen.
PLATFORM_API std::int32_t ScreenWidth();
PLATFORM_API std::int32_t ScreenHeight();

// The display's modes by number from 0; false past the last one (as EnumDisplaySettings).
// Bits per pixel count as Windows counts them (32 for 24-bit colour in 32-bit pixels).
// Off-screen there are none.
PLATFORM_API bool EnumerateDisplayMode(std::uint32_t index, DisplayMode& mode);

// Results of ChangeDisplayMode, with the Windows values.
namespace display_change {
inline constexpr long Successful = 0;
inline constexpr long Failed = -1;
inline constexpr long BadMode = -2;
}  // namespace display_change

// Switches the display to the mode for as long as the program runs (a full-screen change);
// the desktop's own mode comes back at exit at the latest. RestoreDisplayMode goes back at once.
// A frequency of 0 on either side matches any. X keeps its colour depth: another depth is
// BadMode. Off-screen every change Failed.
PLATFORM_API long ChangeDisplayMode(const DisplayMode& mode);
PLATFORM_API long RestoreDisplayMode();

}  // namespace plat
