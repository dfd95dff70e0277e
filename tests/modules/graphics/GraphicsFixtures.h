#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/Canvas.h"
#include "interfaces/ReleasedPtr.h"
#include "tests/support/ModuleLibrary.h"

namespace graphics_test {

using BitmapPtr = ReleasedPtr<IBitmap>;
using CanvasPtr = ReleasedPtr<ICanvas>;

// Canvas.dll of the install tree, loaded once for the whole test program.
class CanvasLibrary {
 public:
  static CanvasLibrary& Get();

  CreateICanvasFn createCanvas = nullptr;
  CreateIBitmapFn createBitmap = nullptr;

  // A bitmap, sized and filled with the colour when a size is given.
  BitmapPtr NewBitmap(int width = 0, int height = 0, std::uint16_t fill = 0);
  // A canvas drawing into the bitmap.
  CanvasPtr NewCanvas(IBitmap* bitmap);

 private:
  CanvasLibrary();
  velmora::test::ModuleLibrary m_library{"Canvas.dll"};
};

std::uint16_t PixelAt(IBitmap& bitmap, int x, int y);

struct Rgba {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;
};

// BMP file images. Pixels are given top row first. bits: 16 (5-5-5, or 5-6-5 with bit
// fields), 24 or 32 (alpha in the top byte).
std::string BmpFile(int width, int height, int bits, const std::vector<Rgba>& pixels,
                    bool topDown = false, bool bitFields565 = false);
// TGA file images, true colour of 16 (1-5-5-5), 24 or 32 bits, optionally run-length coded.
std::string TgaFile(int width, int height, int bits, const std::vector<Rgba>& pixels,
                    bool rle = false, bool topDown = false);

}  // namespace graphics_test
