#pragma once

#include <cstdint>
#include <vector>

#include "interfaces/Canvas.h"
#include "modules/Canvas/PixelOps.h"

// The bitmap of Canvas.dll: 5-6-5 pixels and, for pictures loaded with one, an alpha channel.
class CBitmap final : public IBitmap {
 public:
  CBitmap() = default;
  ~CBitmap() = default;
  CBitmap(const CBitmap&) = delete;
  CBitmap& operator=(const CBitmap&) = delete;

  bool Create(int width, int height) override;
  int GetWidth() override { return m_width; }
  int GetHeight() override { return m_height; }
  void DrawTo(ICanvas* canvas, int x, int y, int mode) override;
  bool CopyRect(int x, int y, int width, int height, SurfaceRef source, int sourceX, int sourceY,
                int mode) override;
  bool LoadFromMemory(const void* data, std::uint32_t size) override;
  void Release() override;
  void DrawText(ITTFont* font, int x, int y, const char* text, std::uint16_t colour,
                int smooth) override;
  std::uint16_t* GetPixels() override;
  const std::uint8_t* GetAlpha() override;

 private:
  // A plain copy brings the source's opacity along (solid where it has none).
  void CopyOpacity(const pixel_ops::CopyArea& area, const pixel_ops::Surface& from);

  int m_width = 0;
  int m_height = 0;
  std::vector<std::uint16_t> m_pixels;
  std::vector<std::uint8_t> m_alpha;
};

// Any bitmap, ours or another component's, seen as a block of pixels (empty when it has none).
pixel_ops::Surface SurfaceOf(IBitmap* bitmap);
