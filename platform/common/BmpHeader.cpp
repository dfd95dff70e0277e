#include "platform/common/BmpHeader.h"

namespace plat::bmp_header {

namespace {

std::uint32_t LittleEndianAt(std::string_view bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

}  // namespace

bool Fits(std::string_view bytes) {
  if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  // The old 12-byte header has 16-bit sizes; every later one starts like the 40-byte one.
  const std::uint32_t infoSize = LittleEndianAt(bytes, 14, 4);
  const bool core = infoSize == 12;
  if (!core && (infoSize < 40 || bytes.size() < 34)) return false;
  const std::int64_t width = core ? LittleEndianAt(bytes, 18, 2)
                                  : static_cast<std::int32_t>(LittleEndianAt(bytes, 18, 4));
  std::int64_t height = core ? LittleEndianAt(bytes, 20, 2)
                             : static_cast<std::int32_t>(LittleEndianAt(bytes, 22, 4));
  if (height < 0) height = -height;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      width * height > kMaxPixels) {
    return false;
  }
  const std::uint32_t bits = LittleEndianAt(bytes, core ? 24 : 28, 2);
  const std::uint32_t compression = core ? 0 : LittleEndianAt(bytes, 30, 4);
  // Run-length rows (compression 1 and 2) are shorter than the picture; the decoder checks
  // them as it reads.
  if (compression == 1 || compression == 2) return true;
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
  const std::uint32_t pixelsAt = LittleEndianAt(bytes, 10, 4);
  return pixelsAt <= bytes.size() &&
         rowBytes * static_cast<std::uint64_t>(height) <= bytes.size() - pixelsAt;
}

}  // namespace plat::bmp_header
