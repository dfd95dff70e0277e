// Fuzz target: BMP and TGA files as the drawing library decodes them for bitmaps, cursors and
// pictures.
#include <cstddef>
#include <cstdint>
#include <span>

#include "modules/Canvas/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto image = DecodeImage(std::span<const std::uint8_t>(data, size));
  if (!image) return 0;
  const std::size_t count =
      static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height);
  if (image->width < 1 || image->height < 1 || image->width > kMaxPictureSide ||
      image->height > kMaxPictureSide || image->pixels.size() != count ||
      (!image->alpha.empty() && image->alpha.size() != count)) {
    __builtin_trap();
  }
  return 0;
}
