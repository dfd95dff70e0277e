/*
 * Clips, fills, copies and mixes rectangular blocks of 5-6-5 pixels. Callers first cut a request
 * with ClipCopy or ClipRect and go on only when something is left, because FillRect and CopyBlock
 * write straight through the pointers without checking bounds. Blend is the shared step for
 * partial opacity and works on one pixel at a time. Positions become indices through the surface's
 * pitch, not its width, so a surface may be part of a wider block.
 */
#include "modules/Canvas/PixelOps.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "interfaces/Canvas.h"

namespace pixel_ops {

namespace {

int MixChannel(int below, int above, int alpha) {
  // Adding 127 rounds to the nearest value: 31 over 0 at alpha 128 gives (3968 + 127) / 255 = 16.
  return (above * alpha + below * (255 - alpha) + 127) / 255;
}

std::size_t Offset(const Surface& surface, int x, int y) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(surface.pitch) +
         static_cast<std::size_t>(x);
}

}  // namespace

std::uint16_t Blend(std::uint16_t below, std::uint16_t above, int alpha) {
  // These exits skip the arithmetic at both ends and also absorb an alpha outside 0 to 255.
  if (alpha >= 255) return above;
  if (alpha <= 0) return below;
  const int red = MixChannel(below >> 11, above >> 11, alpha);
  const int green = MixChannel((below >> 5) & 0x3F, (above >> 5) & 0x3F, alpha);
  const int blue = MixChannel(below & 0x1F, above & 0x1F, alpha);
  return static_cast<std::uint16_t>((red << 11) | (green << 5) | blue);
}

bool ClipCopy(CopyArea& area, int targetWidth, int targetHeight, int sourceWidth,
              int sourceHeight) {
  // 64-bit so that no sum of caller values can overflow.
  std::int64_t x = area.x, y = area.y, sourceX = area.sourceX, sourceY = area.sourceY;
  std::int64_t width = area.width, height = area.height;
  // The more negative start decides the cut, and both starts move together so that pixels keep
  // their partners: x = -5 with sourceX = -2 drops 5 columns and leaves x = 0, sourceX = 3.
  const std::int64_t cutLeft = std::max({std::int64_t{0}, -x, -sourceX});
  x += cutLeft;
  sourceX += cutLeft;
  width -= cutLeft;
  const std::int64_t cutTop = std::max({std::int64_t{0}, -y, -sourceY});
  y += cutTop;
  sourceY += cutTop;
  height -= cutTop;
  // The room left in either surface may be negative when a start lies beyond its edge; the test
  // below catches that.
  width = std::min({width, targetWidth - x, sourceWidth - sourceX});
  height = std::min({height, targetHeight - y, sourceHeight - sourceY});
  if (width <= 0 || height <= 0) return false;
  area = {static_cast<int>(x),       static_cast<int>(y),     static_cast<int>(sourceX),
          static_cast<int>(sourceY), static_cast<int>(width), static_cast<int>(height)};
  return true;
}

bool ClipRect(plat::Rect& rect, int width, int height) {
  rect.left = std::max(rect.left, 0);
  rect.top = std::max(rect.top, 0);
  rect.right = std::min(rect.right, width);
  rect.bottom = std::min(rect.bottom, height);
  return rect.left < rect.right && rect.top < rect.bottom;
}

void FillRect(const Surface& target, const plat::Rect& rect, std::uint16_t colour, bool blend,
              int alpha) {
  // Alpha counts only when blending; a plain fill ignores it.
  if (blend && alpha <= 0) return;
  const bool mix = blend && alpha < 255;
  for (int y = rect.top; y < rect.bottom; ++y) {
    std::uint16_t* row = target.pixels + Offset(target, 0, y);
    if (!mix) {
      // Clearing to black (every frame resets its canvas) is a memset; other colours a fill.
      if ((colour >> 8) == (colour & 0xFF)) {
        // memset repeats a single byte, so this path takes only colours whose two bytes are equal,
        // such as 0x0000 or 0xFFFF.
        std::memset(row + rect.left, colour & 0xFF,
                    static_cast<std::size_t>(rect.right - rect.left) * sizeof colour);
      } else {
        std::fill(row + rect.left, row + rect.right, colour);
      }
      continue;
    }
    for (int x = rect.left; x < rect.right; ++x) row[x] = Blend(row[x], colour, alpha);
  }
}

void CopyBlock(const Surface& target, const Surface& source, const CopyArea& area,
               bool transparent) {
  // A copy within one surface reads from a snapshot, so overlapping blocks come out whole.
  std::vector<std::uint16_t> snapshot;
  const std::uint16_t* from = source.pixels + Offset(source, area.sourceX, area.sourceY);
  std::size_t fromPitch = static_cast<std::size_t>(source.pitch);
  if (source.pixels == target.pixels) {
    snapshot.resize(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height));
    for (int row = 0; row < area.height; ++row) {
      std::memcpy(snapshot.data() + static_cast<std::size_t>(row) * area.width,
                  from + row * fromPitch, static_cast<std::size_t>(area.width) * 2);
    }
    from = snapshot.data();
    // The snapshot holds just the requested block, so its rows are area.width apart.
    fromPitch = static_cast<std::size_t>(area.width);
  }
  const std::uint8_t* alpha =
      source.alpha != nullptr ? source.alpha + Offset(source, area.sourceX, area.sourceY) : nullptr;
  for (int row = 0; row < area.height; ++row) {
    std::uint16_t* to = target.pixels + Offset(target, area.x, area.y + row);
    const std::uint16_t* sourceRow = from + row * fromPitch;
    if (!transparent) {
      std::memmove(to, sourceRow, static_cast<std::size_t>(area.width) * 2);
      continue;
    }
    if (alpha != nullptr) {
      // Opacity is read from the source itself, not the snapshot, so its rows keep the source's
      // pitch.
      const std::uint8_t* alphaRow = alpha + static_cast<std::size_t>(row) * source.pitch;
      for (int x = 0; x < area.width; ++x) to[x] = Blend(to[x], sourceRow[x], alphaRow[x]);
      continue;
    }
    for (int x = 0; x < area.width; ++x) {
      // Without an alpha channel a pixel is either copied whole or, when it equals the key, left
      // out.
      if (sourceRow[x] != kColourKey) to[x] = sourceRow[x];
    }
  }
}

}  // namespace pixel_ops
