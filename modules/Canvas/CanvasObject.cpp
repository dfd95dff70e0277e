/*
 * Draws text, pictures and filled rectangles into the attached bitmap and copies blocks of it to a
 * device context. The drawing calls ask the bitmap for its pixels afresh through Surface, so one
 * that was recreated or exchanged between calls is picked up. Without a bitmap, or with one that
 * has no pixels, the surface is empty and they draw nothing. Pictures and rectangles are clipped
 * here first, because the pixel_ops routines that write them do no bounds checks.
 */
#include "modules/Canvas/CanvasObject.h"

#include <algorithm>
#include <cstdint>

#include "modules/Canvas/BitmapObject.h"
#include "modules/Canvas/TrueTypeFont.h"
#include "platform/DeviceContext.h"

namespace {

// The canvases' own font, made on first use; null when the font file cannot be read.
ITTFont* CanvasFont() {
  // Both statics keep their first result for the life of the process, so a failed open is not
  // tried again and canvas text stays undrawn.
  static CTrueTypeFont font(FontStyle{});
  static const bool opened = font.Open();
  return opened ? &font : nullptr;
}

}  // namespace

pixel_ops::Surface CCanvas::Surface() const { return SurfaceOf(m_bitmap); }

int CCanvas::GetWidth() { return Surface().width; }

int CCanvas::GetHeight() { return Surface().height; }

void CCanvas::DrawText(int x, int y, const char* text, std::uint16_t colour) {
  const pixel_ops::Surface target = Surface();
  ITTFont* font = CanvasFont();
  if (target.IsEmpty() || font == nullptr) return;
  font->DrawTextOn(target.pixels, target.pitch, target.width, target.height, x, y, text, colour, 1);
}

void CCanvas::DrawBitmap(int x, int y, IBitmap* bitmap, int mode) {
  const pixel_ops::Surface target = Surface();
  const pixel_ops::Surface source = SurfaceOf(bitmap);
  if (target.IsEmpty() || source.IsEmpty()) return;
  // Starts as the whole picture and is then cut: a picture 20 wide at x = -5 ends up as source
  // column 5, target column 0 and width 15.
  pixel_ops::CopyArea area{x, y, 0, 0, source.width, source.height};
  if (!pixel_ops::ClipCopy(area, target.width, target.height, source.width, source.height)) return;
  pixel_ops::CopyBlock(target, source, area, mode == draw_mode::Transparent);
}

void CCanvas::FillRect(const plat::Rect& rect, std::uint16_t colour, int mode, int alpha) {
  const pixel_ops::Surface target = Surface();
  plat::Rect area = rect;
  if (target.IsEmpty() || !pixel_ops::ClipRect(area, target.width, target.height)) return;
  pixel_ops::FillRect(target, area, colour, mode == draw_mode::Blend, std::clamp(alpha, 0, 255));
}

std::uint16_t* CCanvas::GetRow(int y) {
  const pixel_ops::Surface target = Surface();
  if (target.IsEmpty() || y < 0 || y >= target.height) return nullptr;
  return target.pixels + static_cast<std::size_t>(y) * target.pitch;
}

// The attached bitmap is not owned and is left alone.
void CCanvas::Release() { delete this; }

bool CCanvas::BltToDC(plat::DeviceContextHandle context, int x, int y, int sourceX, int sourceY,
                      int width, int height) {
  const pixel_ops::Surface source = Surface();
  if (source.IsEmpty()) return false;
  // Only the source block is cut here; the window cuts what falls outside it. 64-bit so
  // that no sum of caller values can overflow.
  const std::int64_t cutLeft = std::max<std::int64_t>(0, -std::int64_t{sourceX});
  const std::int64_t cutTop = std::max<std::int64_t>(0, -std::int64_t{sourceY});
  // Columns before the source's left edge are dropped and the window position moves by as many:
  // sourceX = -10, x = 100 and width = 50 give left 0, right 40 and window column 110. Rows work
  // the same way.
  const std::int64_t left = std::int64_t{sourceX} + cutLeft;
  const std::int64_t top = std::int64_t{sourceY} + cutTop;
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{sourceX} + width, source.width);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{sourceY} + height, source.height);
  if (right <= left || bottom <= top) return false;
  const auto toInt = [](std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
  };
  return plat::PresentPixels(context, toInt(x + cutLeft), toInt(y + cutTop),
                             source.pixels + top * source.pitch + left, source.pitch,
                             static_cast<int>(right - left), static_cast<int>(bottom - top));
}

void CCanvas::Reset() {
  const pixel_ops::Surface target = Surface();
  if (target.IsEmpty()) return;
  // With blending off the alpha of 0 is ignored, and the pixels all become 0.
  pixel_ops::FillRect(target, {0, 0, target.width, target.height}, 0, false, 0);
}
