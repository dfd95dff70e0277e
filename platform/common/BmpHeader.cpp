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

std::optional<Layout> ReadLayout(std::string_view header) {
  if (header.size() < 26 || header[0] != 'B' || header[1] != 'M') return std::nullopt;
  // The old 12-byte header has 16-bit sizes; every later one starts like the 40-byte one.
  const std::uint32_t infoSize = LittleEndianAt(header, 14, 4);
  Layout layout;
  layout.coreHeader = infoSize == 12;
  if (!layout.coreHeader && (infoSize < 40 || header.size() < 34)) return std::nullopt;
  const bool core = layout.coreHeader;
  // Signed in the 40-byte header (a negative height stores the top row first); each branch
  // widened on its own, or the unsigned one would make the other unsigned too.
  layout.width = core ? std::int64_t{LittleEndianAt(header, 18, 2)}
                      : std::int64_t{static_cast<std::int32_t>(LittleEndianAt(header, 18, 4))};
  layout.height = core ? std::int64_t{LittleEndianAt(header, 20, 2)}
                       : std::int64_t{static_cast<std::int32_t>(LittleEndianAt(header, 22, 4))};
  if (layout.height < 0) {
    layout.height = -layout.height;
    layout.topDown = true;
  }
  layout.bitsPerPixel = LittleEndianAt(header, core ? 24 : 28, 2);
  layout.compression = core ? 0 : LittleEndianAt(header, 30, 4);
  layout.pixelsAt = LittleEndianAt(header, 10, 4);
  return layout;
}

bool IsPlainBgr24(const Layout& layout) {
  return layout.bitsPerPixel == 24 && layout.compression == 0 && !layout.coreHeader;
}

std::size_t Bgr24RowBytes(const Layout& layout) {
  return (static_cast<std::size_t>(layout.width) * 3 + 3) / 4 * 4;
}

void Bgr24RowsToPixels(const Layout& layout, const unsigned char* rows, std::size_t first,
                       std::size_t count, std::uint32_t* pixels) {
  const auto width = static_cast<std::size_t>(layout.width);
  const auto height = static_cast<std::size_t>(layout.height);
  const std::size_t rowBytes = Bgr24RowBytes(layout);
  for (std::size_t stored = first; stored < first + count; ++stored) {
    const unsigned char* in = rows + (stored - first) * rowBytes;
    const std::size_t row = layout.topDown ? stored : height - 1 - stored;
    std::uint32_t* out = pixels + row * width;
    for (std::size_t column = 0; column < width; ++column, in += 3) {
      out[column] = std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8 | std::uint32_t{in[2]} << 16;
    }
  }
}

bool Fits(std::string_view bytes) { return Fits(bytes, bytes.size()); }

bool Fits(std::string_view header, std::uint64_t fileSize) {
  const std::optional<Layout> layout = ReadLayout(header);
  if (!layout) return false;
  const std::int64_t width = layout->width;
  const std::int64_t height = layout->height;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      width * height > kMaxPixels) {
    return false;
  }
  // Run-length rows (compression 1 and 2) are shorter than the picture; the decoder checks
  // them as it reads.
  if (layout->compression == 1 || layout->compression == 2) return true;
  const std::uint64_t rowBytes =
      (static_cast<std::uint64_t>(width) * layout->bitsPerPixel + 31) / 32 * 4;
  return layout->pixelsAt <= fileSize &&
         rowBytes * static_cast<std::uint64_t>(height) <= fileSize - layout->pixelsAt;
}

}  // namespace plat::bmp_header
