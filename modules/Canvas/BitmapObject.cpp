/*
 * Keeps a picture as a vector of 5-6-5 pixels plus an optional byte of opacity per pixel, filled
 * either blank by Create or from a decoded file image. SurfaceOf turns a bitmap into a plain view,
 * and CopyRect clips two such views against each other before pixel_ops moves the block. A view
 * holds raw pointers into the vectors, so it must not be used after Create or LoadFromMemory has
 * replaced them. An empty pixel vector means there is no picture yet.
 */
#include "modules/Canvas/BitmapObject.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <optional>
#include <span>
#include <utility>

#include "modules/Canvas/ImageDecoder.h"

pixel_ops::Surface SurfaceOf(IBitmap* bitmap) {
  if (bitmap == nullptr || bitmap->GetPixels() == nullptr) return {};
  const int width = bitmap->GetWidth();
  // The width doubles as the pitch, so the rows of the bitmap must follow each other without gaps.
  return {bitmap->GetPixels(), width, bitmap->GetHeight(), width, bitmap->GetAlpha()};
}

bool CBitmap::Create(int width, int height) {
  if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) {
    return false;
  }
  try {
    // Allocated before a member changes, so running out of memory leaves the old picture whole.
    // The new pixels start at zero, which is black.
    std::vector<std::uint16_t> pixels(static_cast<std::size_t>(width) *
                                      static_cast<std::size_t>(height));
    m_pixels.swap(pixels);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The old opacity belongs to the old size; without it the new picture is opaque.
  m_alpha.clear();
  m_width = width;
  m_height = height;
  return true;
}

void CBitmap::DrawTo(ICanvas* canvas, int x, int y, int mode) {
  if (canvas != nullptr) canvas->DrawBitmap(x, y, this, mode);
}

bool CBitmap::CopyRect(int x, int y, int width, int height, SurfaceRef source, int sourceX,
                       int sourceY, int mode) {
  const pixel_ops::Surface from = SurfaceOf(source.Bitmap());
  const pixel_ops::Surface to = SurfaceOf(this);
  if (from.IsEmpty() || to.IsEmpty()) return false;
  pixel_ops::CopyArea area{x, y, sourceX, sourceY, width, height};
  if (!pixel_ops::ClipCopy(area, to.width, to.height, from.width, from.height)) return false;
  const bool transparent = mode == draw_mode::Transparent;
  // Only a bitmap that already has an alpha channel takes opacity over; one without stays opaque
  // whatever the source holds.
  if (!m_alpha.empty() && !transparent) CopyOpacity(area, from);
  pixel_ops::CopyBlock(to, from, area, transparent);
  return true;
}

// The area must already be clipped to both bitmaps, as neither loop checks bounds.
void CBitmap::CopyOpacity(const pixel_ops::CopyArea& area, const pixel_ops::Surface& from) {
  // Gathered first: the source may be this bitmap.
  std::vector<std::uint8_t> opacity(static_cast<std::size_t>(area.width) * area.height, 255);
  if (from.alpha != nullptr) {
    for (int row = 0; row < area.height; ++row) {
      const std::uint8_t* sourceRow =
          from.alpha + static_cast<std::size_t>(area.sourceY + row) * from.pitch + area.sourceX;
      std::copy_n(sourceRow, area.width,
                  opacity.begin() + static_cast<std::ptrdiff_t>(row) * area.width);
    }
  }
  for (int row = 0; row < area.height; ++row) {
    std::copy_n(opacity.begin() + static_cast<std::ptrdiff_t>(row) * area.width, area.width,
                m_alpha.begin() + static_cast<std::ptrdiff_t>(area.y + row) * m_width + area.x);
  }
}

bool CBitmap::LoadFromMemory(const void* data, std::uint32_t size) {
  if (data == nullptr) return false;
  std::optional<DecodedImage> image =
      DecodeImage(std::span(static_cast<const std::uint8_t*>(data), size));
  // A refused picture returns before a member changes, so the bitmap keeps what it had.
  if (!image) return false;
  m_width = image->width;
  m_height = image->height;
  m_pixels = std::move(image->pixels);
  m_alpha = std::move(image->alpha);
  return true;
}

void CBitmap::Release() { delete this; }

void CBitmap::DrawText(ITTFont* font, int x, int y, const char* text, std::uint16_t colour,
                       int smooth) {
  if (font == nullptr || text == nullptr || m_pixels.empty()) return;
  font->DrawTextOn(m_pixels.data(), m_width, m_width, m_height, x, y, text, colour, smooth);
}

std::uint16_t* CBitmap::GetPixels() { return m_pixels.empty() ? nullptr : m_pixels.data(); }

const std::uint8_t* CBitmap::GetAlpha() { return m_alpha.empty() ? nullptr : m_alpha.data(); }
