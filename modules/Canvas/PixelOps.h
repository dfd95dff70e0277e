#pragma once

#include <cstdint>

#include "platform/Window.h"

// Operations on blocks of 5-6-5 pixels shared by the canvas, the bitmaps and the fonts.
namespace pixel_ops {

// A block of pixels, rows pitch pixels apart.
struct Surface {
  std::uint16_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
  const std::uint8_t* alpha = nullptr;  // opacity per pixel, laid out like the pixels; or null

  bool IsEmpty() const { return pixels == nullptr || width <= 0 || height <= 0; }
};

// A copy of width x height pixels from (sourceX, sourceY) to (x, y).
struct CopyArea {
  int x = 0;
  int y = 0;
  int sourceX = 0;
  int sourceY = 0;
  int width = 0;
  int height = 0;
};

// Mixes "above" over "below" at alpha 0 (below stays) to 255 (above replaces), each channel
// rounded to the nearest value.
std::uint16_t Blend(std::uint16_t below, std::uint16_t above, int alpha);

// Cuts the area so that both rectangles lie inside their surfaces; false when nothing is left.
bool ClipCopy(CopyArea& area, int targetWidth, int targetHeight, int sourceWidth, int sourceHeight);

// Cuts the rectangle to width x height; false when nothing is left.
bool ClipRect(plat::Rect& rect, int width, int height);

// Fills the rectangle (already cut to the surface) with the colour, mixed at alpha when
// blend is set.
void FillRect(const Surface& target, const plat::Rect& rect, std::uint16_t colour, bool blend,
              int alpha);

// Copies an area (already cut to both surfaces). With transparent set, the source's alpha
// channel mixes each pixel, or without one kColourKey pixels are skipped. Source and target
// may be the same pixels.
void CopyBlock(const Surface& target, const Surface& source, const CopyArea& area,
               bool transparent);

}  // namespace pixel_ops
