#pragma once

#include <cstdint>
#include <vector>

#include "platform/Api.h"
#include "platform/Handles.h"

namespace plat {

// A window's drawing surface. Pictures are 16-bit 5-6-5 pixels (red in the top 5 bits).
PLATFORM_API DeviceContextHandle GetWindowDeviceContext(WindowHandle window);
PLATFORM_API void ReleaseDeviceContext(WindowHandle window, DeviceContextHandle context);

// Copies a width x height block of pixels (rows pitchPixels apart) to the window at
// (destinationX, destinationY) of its client area. Parts outside the window are cut off.
PLATFORM_API bool PresentPixels(DeviceContextHandle context, std::int32_t destinationX,
                                std::int32_t destinationY, const std::uint16_t* pixels,
                                std::int32_t pitchPixels, std::int32_t width,
                                std::int32_t height);

// What the window shows now, row after row (for screenshots and tests).
struct WindowPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint16_t> pixels;
};
PLATFORM_API bool ReadWindowPicture(WindowHandle window, WindowPicture& picture);

}  // namespace plat
