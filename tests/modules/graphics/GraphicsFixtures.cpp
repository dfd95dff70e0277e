/*
 * Gives the graphics tests their objects and their image files. CanvasLibrary looks up the two
 * creating exports once and hands out bitmaps and canvases from them, reporting a test failure
 * when creation fails. BmpFile and TgaFile build complete files in memory from pixels listed top
 * row first: a header through the little-endian writers, then the pixels through PixelBytes in the
 * row order the file calls for.
 */
#include "tests/modules/graphics/GraphicsFixtures.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

namespace graphics_test {

namespace {

// Writes the low byte first and drops bits above the sixteenth: 0x1234 becomes 34 12.
void PutU16(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void PutU32(std::string& out, std::uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

// One pixel as the file stores it.
std::string PixelBytes(const Rgba& pixel, int bits, bool bitFields565) {
  std::string out;
  // Both layouts go out as one little-endian word. The green value 130 becomes 32 of 63 in 5-6-5
  // but 16 of 31 in 5-5-5, where the top bit is set for an alpha of 128 or more.
  if (bits == 16) {
    const std::uint32_t value =
        bitFields565 ? ((pixel.red >> 3) << 11) | ((pixel.green >> 2) << 5) | (pixel.blue >> 3)
                     : ((pixel.alpha >= 128 ? 1u : 0u) << 15) | ((pixel.red >> 3) << 10) |
                           ((pixel.green >> 3) << 5) | (pixel.blue >> 3);
    PutU16(out, value);
    return out;
  }
  // Both formats store blue first, and a fourth byte for alpha exists just at 32 bits.
  out.push_back(static_cast<char>(pixel.blue));
  out.push_back(static_cast<char>(pixel.green));
  out.push_back(static_cast<char>(pixel.red));
  if (bits == 32) out.push_back(static_cast<char>(pixel.alpha));
  return out;
}

}  // namespace

// The library member is already loaded when this body runs. An export that isn't found leaves a
// null pointer, which NewBitmap and NewCanvas check before calling.
CanvasLibrary::CanvasLibrary() {
  createCanvas = m_library.Export<CreateICanvasFn>("CreateICanvas");
  createBitmap = m_library.Export<CreateIBitmapFn>("CreateIBitmap");
}

// Built on the first call and kept until the program ends, so the tests share one loaded module.
CanvasLibrary& CanvasLibrary::Get() {
  static CanvasLibrary library;
  return library;
}

// Without a size the bitmap is left without pixels, as the loading tests need it. A failure is
// recorded and null returned, but the running test is not ended by it.
BitmapPtr CanvasLibrary::NewBitmap(int width, int height, std::uint16_t fill) {
  IBitmap* bitmap = nullptr;
  if (createBitmap == nullptr || createBitmap(1, &bitmap, 0) == 0) {
    ADD_FAILURE() << "CreateIBitmap failed";
    return nullptr;
  }
  BitmapPtr owned(bitmap);
  if (width > 0 && height > 0) {
    EXPECT_TRUE(owned->Create(width, height));
    std::fill_n(owned->GetPixels(), width * height, fill);
  }
  return owned;
}

// A null bitmap is passed on as it is, which gives the tests a canvas with nothing attached.
CanvasPtr CanvasLibrary::NewCanvas(IBitmap* bitmap) {
  ICanvas* canvas = nullptr;
  if (createCanvas == nullptr || createCanvas(1, &canvas, nullptr) == 0) {
    ADD_FAILURE() << "CreateICanvas failed";
    return nullptr;
  }
  canvas->SetBitmap(bitmap);
  return CanvasPtr(canvas);
}

// There is no range check: x and y must lie inside the bitmap.
std::uint16_t PixelAt(IBitmap& bitmap, int x, int y) {
  return bitmap.GetPixels()[static_cast<std::size_t>(y) * bitmap.GetWidth() + x];
}

std::string BmpFile(int width, int height, int bits, const std::vector<Rgba>& pixels, bool topDown,
                    bool bitFields565) {
  // Rows are padded to a multiple of four bytes: three pixels of 24 bits take 9 bytes and are
  // stored in 12.
  const int stride = (width * bits + 31) / 32 * 4;
  const int masksSize = bitFields565 ? 12 : 0;
  const int pixelOffset = 14 + 40 + masksSize;
  std::string out = "BM";
  PutU32(out, static_cast<std::uint32_t>(pixelOffset + stride * height));
  PutU32(out, 0);
  PutU32(out, static_cast<std::uint32_t>(pixelOffset));
  PutU32(out, 40);
  PutU32(out, static_cast<std::uint32_t>(width));
  // A negative height marks a file whose first row is the top one.
  PutU32(out, static_cast<std::uint32_t>(topDown ? -height : height));
  PutU16(out, 1);
  PutU16(out, static_cast<std::uint32_t>(bits));
  // 3 announces the three channel masks that follow the 40-byte header and move the pixels from
  // offset 54 to 66.
  PutU32(out, bitFields565 ? 3 : 0);
  for (int i = 0; i < 5; ++i) PutU32(out, 0);
  if (bitFields565) {
    PutU32(out, 0xF800);
    PutU32(out, 0x07E0);
    PutU32(out, 0x001F);
  }
  for (int fileRow = 0; fileRow < height; ++fileRow) {
    // Bottom-up files start with the last picture row, so file row 0 of two is picture row 1.
    const int row = topDown ? fileRow : height - 1 - fileRow;
    std::string line;
    for (int x = 0; x < width; ++x) line += PixelBytes(pixels[row * width + x], bits, bitFields565);
    line.resize(static_cast<std::size_t>(stride), '\0');
    out += line;
  }
  return out;
}

std::string TgaFile(int width, int height, int bits, const std::vector<Rgba>& pixels, bool rle,
                    bool topDown) {
  std::string out;
  out.push_back(0);  // no id
  out.push_back(0);  // no colour map
  out.push_back(static_cast<char>(rle ? 10 : 2));
  out.append(5, '\0');  // colour map specification
  PutU16(out, 0);
  PutU16(out, 0);
  PutU16(out, static_cast<std::uint32_t>(width));
  PutU16(out, static_cast<std::uint32_t>(height));
  out.push_back(static_cast<char>(bits));
  const int alphaBits = bits == 32 ? 8 : bits == 16 ? 1 : 0;
  // The low bits give the number of alpha bits, and 0x20 says that the top row comes first.
  out.push_back(static_cast<char>(alphaBits | (topDown ? 0x20 : 0)));

  // Pixels are gathered in file order as finished bytes, so runs are found on what is stored and
  // pixels that differ just in dropped bits count as equal.
  std::vector<std::string> ordered;
  for (int fileRow = 0; fileRow < height; ++fileRow) {
    const int row = topDown ? fileRow : height - 1 - fileRow;
    for (int x = 0; x < width; ++x)
      ordered.push_back(PixelBytes(pixels[row * width + x], bits, false));
  }
  if (!rle) {
    for (const std::string& pixel : ordered) out += pixel;
    return out;
  }
  // Runs of two or more equal pixels become run packets, everything else raw packets; packets
  // run on across rows, as the format allows.
  const auto runAt = [&](std::size_t at) {
    // Counts the equal pixels from here on, at least one. The cap of 128 is the most a packet's
    // seven-bit count, stored less one, can express.
    std::size_t length = 1;
    while (at + length < ordered.size() && length < 128 && ordered[at + length] == ordered[at])
      ++length;
    return length;
  };
  for (std::size_t at = 0; at < ordered.size();) {
    if (const std::size_t run = runAt(at); run >= 2) {
      // The high bit marks a run: three equal pixels give 0x82 and then the pixel once.
      out.push_back(static_cast<char>(0x80 | (run - 1)));
      out += ordered[at];
      at += run;
      continue;
    }
    // No run starts at this point, so the loop takes at least one pixel and length - 1 cannot go
    // below zero. It stops where the next run begins.
    std::size_t length = 0;
    while (at + length < ordered.size() && length < 128 && runAt(at + length) < 2) ++length;
    out.push_back(static_cast<char>(length - 1));
    for (std::size_t i = 0; i < length; ++i) out += ordered[at + i];
    at += length;
  }
  return out;
}

}  // namespace graphics_test
