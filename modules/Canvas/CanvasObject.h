#pragma once

#include <cstdint>

#include "interfaces/Canvas.h"
#include "modules/Canvas/PixelOps.h"

// The canvas of Canvas.dll: draws into the bitmap attached to it, which may come from any
// component that implements IBitmap (pixels are reached through the interface).
class CCanvas final : public ICanvas {
 public:
  CCanvas() = default;
  ~CCanvas() = default;
  CCanvas(const CCanvas&) = delete;
  CCanvas& operator=(const CCanvas&) = delete;

  int GetWidth() override;
  int GetHeight() override;
  void DrawText(int x, int y, const char* text, std::uint16_t colour) override;
  void DrawBitmap(int x, int y, IBitmap* bitmap, int mode) override;
  void FillRect(const plat::Rect& rect, std::uint16_t colour, int mode, int alpha) override;
  std::uint16_t* GetRow(int y) override;
  void Release() override;
  void SetBitmap(IBitmap* bitmap) override { m_bitmap = bitmap; }
  IBitmap* GetBitmap() override { return m_bitmap; }
  bool BltToDC(plat::DeviceContextHandle context, int x, int y, int sourceX, int sourceY, int width,
               int height) override;
  void Reset() override;

 private:
  pixel_ops::Surface Surface() const;

  IBitmap* m_bitmap = nullptr;
};
