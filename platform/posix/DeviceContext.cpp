/*
 * Draws pixel blocks into the in-memory pictures of windows. A context is a handle to a record of
 * its window, its kind and an optional clip; TargetOf turns that into an origin and an allowed
 * area afresh for each drawing call, so a resized window or a new clip counts from the next call
 * on. DrawBitmap and PresentPixels differ in where a pixel comes from and share DrawBlock, which
 * writes the picture, marks the changed parts dirty and then tells the screen. Clips are kept
 * relative to the context's origin, while areas and pictures use window coordinates.
 */
#include "platform/DeviceContext.h"

#include <algorithm>
#include <vector>

#include "platform/Gdi.h"
#include "platform/LastError.h"
#include "platform/Window.h"
#include "platform/posix/GdiObjects.h"
#include "platform/posix/SdlScreen.h"
#include "platform/posix/WindowRegistry.h"

namespace plat {
namespace {

using posix::RectangleSet;
using posix::WindowRegistry;
using posix::WindowState;

// Where a context draws: its window, its origin in window coordinates and the part of the
// window it may change (window coordinates).
struct DrawingTarget {
  WindowHandle window = nullptr;
  Point origin;
  RectangleSet area;
};

// The record is copied out first, so that the context table and the window registry are entered
// one after the other, not nested. Returns nullopt when the context or its window is gone.
std::optional<DrawingTarget> TargetOf(DeviceContextHandle context) {
  DeviceContextObject copy;
  if (!posix::DeviceContexts().With(context, [&](DeviceContextObject& object) { copy = object; })) {
    SetLastError(error::InvalidHandle);
    return std::nullopt;
  }
  DrawingTarget target;
  target.window = copy.window;
  Rect bounds;
  if (!WindowRegistry::Get().With(copy.window, [&](WindowState& state) {
        bounds = copy.wholeWindow ? Rect{0, 0, state.Width(), state.Height()} : state.client;
      })) {
    return std::nullopt;
  }
  target.origin = Point{bounds.left, bounds.top};
  if (copy.clip) {
    // The clip moves from context to window coordinates before the cut: with a client area
    // starting at (8, 30), a clip at (0, 0) lands at (8, 30), and what reaches past the bounds is
    // dropped.
    target.area = *copy.clip;
    target.area.Offset(bounds.left, bounds.top);
    target.area.IntersectWith(bounds);
  } else {
    target.area = RectangleSet(bounds);
  }
  return target;
}

std::uint32_t Widen565(std::uint16_t pixel) {
  const std::uint32_t red = (pixel >> 11) & 0x1F;
  const std::uint32_t green = (pixel >> 5) & 0x3F;
  const std::uint32_t blue = pixel & 0x1F;
  // The top bits are repeated in the low ones so that full intensity stays full: 31 becomes 248 |
  // 7 = 255, where a plain shift would stop at 248.
  return ((red << 3 | red >> 2) << 16) | ((green << 2 | green >> 4) << 8) | (blue << 3 | blue >> 2);
}

// Every 5-6-5 value widened once: a frame presents half a million pixels or more, and a
// table lookup costs a fraction of the shifts.
const std::uint32_t* WidenTable() {
  // Built on the first call, with the language keeping two threads from doing it at once; the
  // const vector never reallocates, so the pointer handed out stays valid.
  static const std::vector<std::uint32_t> table = [] {
    std::vector<std::uint32_t> widened(std::size_t{1} << 16);
    for (std::size_t pixel = 0; pixel < widened.size(); ++pixel) {
      widened[pixel] = Widen565(static_cast<std::uint16_t>(pixel));
    }
    return widened;
  }();
  return table.data();
}

// Dropping the low bits undoes Widen565 exactly: a red of 16 widens to 132, and 132 >> 3 is 16
// again.
std::uint16_t Narrow565(std::uint32_t pixel) {
  const std::uint32_t red = (pixel >> 16) & 0xFF;
  const std::uint32_t green = (pixel >> 8) & 0xFF;
  const std::uint32_t blue = pixel & 0xFF;
  return static_cast<std::uint16_t>((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3));
}

// Copies a block to the context's window: `pixelAt(column, row)` gives the block's pixel
// (0x00RRGGBB); only what the context may draw on changes.
template <typename PixelAt>
bool DrawBlock(DeviceContextHandle context, std::int32_t x, std::int32_t y, std::int32_t width,
               std::int32_t height, PixelAt&& pixelAt) {
  const auto target = TargetOf(context);
  if (!target) return false;
  const Rect block{target->origin.x + x, target->origin.y + y, target->origin.x + x + width,
                   target->origin.y + y + height};
  WindowRegistry::Get().With(target->window, [&](WindowState& state) {
    for (const Rect& allowed : target->area.Rects()) {
      const Rect part = posix::IntersectRects(allowed, block);
      if (posix::IsEmptyRect(part)) continue;
      // Locals, so that the compiler need not reload them after every pixel stored.
      const std::int32_t blockLeft = block.left;
      const std::int32_t blockTop = block.top;
      for (std::int32_t row = part.top; row < part.bottom; ++row) {
        // Rows lie pictureWidth pixels apart. No index is checked here; the loops rely on TargetOf
        // having cut the area to the window's bounds.
        std::uint32_t* line = state.picture.data() + static_cast<std::size_t>(row) * state.pictureWidth;
        for (std::int32_t column = part.left; column < part.right; ++column) {
          line[column] = pixelAt(column - blockLeft, row - blockTop);
        }
      }
      state.MarkDirty(part);
    }
  });
  // Runs after With has returned, outside the access to the window's state. Without an open screen
  // only the picture changes and the call still succeeds.
  if (posix::SdlScreen* screen = posix::SdlScreen::IfOpen()) screen->Update(target->window);
  return true;
}

DeviceContextHandle NewContext(WindowHandle window, bool wholeWindow) {
  if (!IsWindow(window)) {
    SetLastError(error::InvalidWindowHandle);
    return nullptr;
  }
  auto context = std::make_unique<DeviceContextObject>();
  context->window = window;
  context->wholeWindow = wholeWindow;
  return posix::DeviceContexts().Add(std::move(context));
}

}  // namespace

DeviceContextHandle GetWindowDeviceContext(WindowHandle window) { return NewContext(window, false); }

DeviceContextHandle GetWholeWindowDeviceContext(WindowHandle window) {
  return NewContext(window, true);
}

void ReleaseDeviceContext(WindowHandle, DeviceContextHandle context) {
  posix::DeviceContexts().Remove(context);
}

bool SelectClipRegion(DeviceContextHandle context, RegionHandle region) {
  // Stays empty for a null region, which takes the clip off and gives the context its whole area
  // back.
  std::optional<RectangleSet> clip;
  if (region != nullptr &&
      !posix::Regions().With(region, [&](RegionObject& object) { clip = object.area; })) {
    SetLastError(error::InvalidHandle);
    return false;
  }
  return posix::DeviceContexts().With(context, [&](DeviceContextObject& object) { object.clip = std::move(clip); });
}

bool ExcludeClipRect(DeviceContextHandle context, const Rect& rect) {
  const auto target = TargetOf(context);
  if (!target) return false;
  return posix::DeviceContexts().With(context, [&](DeviceContextObject& object) {
    if (!object.clip) {
      // Without a clip region the context may draw on all of its area.
      RectangleSet whole = target->area;
      // TargetOf gives window coordinates, but the clip is stored relative to the origin; without
      // this shift the next TargetOf would add the origin twice.
      whole.Offset(-target->origin.x, -target->origin.y);
      object.clip = std::move(whole);
    }
    object.clip->Subtract(rect);
  });
}

bool DrawBitmap(DeviceContextHandle context, std::int32_t x, std::int32_t y, std::int32_t width,
                std::int32_t height, BitmapHandle bitmap, std::int32_t sourceX, std::int32_t sourceY) {
  // The pixels are shared, not copied: drawing takes the window's lock, never both at once.
  BitmapObject source;
  if (!posix::Bitmaps().With(bitmap, [&](BitmapObject& object) { source = object; })) {
    SetLastError(error::InvalidHandle);
    return false;
  }
  // Only the part of the block that lies inside the bitmap is copied.
  const std::int32_t cutLeft = std::max(0, -sourceX);
  const std::int32_t cutTop = std::max(0, -sourceY);
  const std::int32_t right = std::min(sourceX + width, source.width);
  const std::int32_t bottom = std::min(sourceY + height, source.height);
  const std::int32_t left = sourceX + cutLeft;
  const std::int32_t top = sourceY + cutTop;
  // For example, sourceX -3, width 10 and a bitmap 5 wide give cutLeft 3, right min(7, 5) = 5 and
  // left 0, so five columns are drawn from x + 3 on. No overlap leaves nothing to draw, which
  // counts as success.
  if (right <= left || bottom <= top) return true;
  return DrawBlock(context, x + cutLeft, y + cutTop, right - left, bottom - top,
                   [&](std::int32_t column, std::int32_t row) {
                     return (*source.pixels)[static_cast<std::size_t>(top + row) * source.width + left + column];
                   });
}

bool PresentPixels(DeviceContextHandle context, std::int32_t destinationX,
                   std::int32_t destinationY, const std::uint16_t* pixels,
                   std::int32_t pitchPixels, std::int32_t width, std::int32_t height) {
  if (pixels == nullptr || width < 0 || height < 0) {
    SetLastError(error::InvalidParameter);
    return false;
  }
  const std::uint32_t* const widened = WidenTable();
  return DrawBlock(context, destinationX, destinationY, width, height,
                   [pixels, pitch = static_cast<std::size_t>(pitchPixels), widened](
                       std::int32_t column, std::int32_t row) {
                     // The pitch counts pixels, not bytes: with a pitch of 800, row 2 and column 5
                     // read index 1605.
                     return widened[pixels[static_cast<std::size_t>(row) * pitch + column]];
                   });
}

bool ReadWindowPicture(WindowHandle window, WindowPicture& picture) {
  return WindowRegistry::Get().With(window, [&](WindowState& state) {
    picture.width = state.pictureWidth;
    picture.height = state.pictureHeight;
    // The transform below does not grow its target, so the size has to be set first.
    picture.pixels.resize(state.picture.size());
    std::transform(state.picture.begin(), state.picture.end(), picture.pixels.begin(), Narrow565);
  });
}

}  // namespace plat
