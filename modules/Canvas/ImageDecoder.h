#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A picture decoded from a BMP or TGA file image into 5-6-5 pixels.
struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint16_t> pixels;  // width per row, top row first
  std::vector<std::uint8_t> alpha;    // empty when the picture has no alpha channel
};

// The largest width or height accepted, for pictures and bitmaps alike.
inline constexpr int kMaxPictureSide = 16384;
// The most pixels a decoded picture may have (a 4096 by 4096 square): no picture of the
// game comes near it, and a header claiming more is refused before anything is decoded.
inline constexpr std::int64_t kMaxPicturePixels = 4096 * 4096;

// Decodes a BMP (starts with "BM") or, failing that, a TGA image. Nothing for anything
// malformed, truncated or larger than kMaxPictureSide or kMaxPicturePixels, nor for
// run-length data that does not fill the picture exactly; never reads outside the data.
std::optional<DecodedImage> DecodeImage(std::span<const std::uint8_t> data);
