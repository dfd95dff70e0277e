/*
 * Turns a BMP or TGA file image held in memory into 5-6-5 pixels with optional opacity. Each
 * decoder reads the header, refuses sizes and formats it does not handle, and proves that the
 * pixel data is long enough before it builds a PictureSink. The loops that follow rely on that
 * proof and index the data without further checks. They hand pixels over in file order, and the
 * sink works out where each belongs, so row and column direction are dealt with in one place.
 * Channel widens masked bits to the 8-bit values the sink takes.
 */
#include "modules/Canvas/ImageDecoder.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <new>

#include "interfaces/Canvas.h"

namespace {

// Little-endian reads; the caller has checked that the bytes exist.
std::uint32_t ReadU16(std::span<const std::uint8_t> data, std::size_t at) {
  return data[at] | (data[at + 1] << 8);
}

std::uint32_t ReadU32(std::span<const std::uint8_t> data, std::size_t at) {
  return ReadU16(data, at) | (ReadU16(data, at + 2) << 16);
}

// The area limit applies on top of the side limit: 16384 by 1024 is exactly 16777216 pixels and
// passes, while 16384 by 1025 is refused. 64-bit sides keep the product from overflowing.
bool SizeAccepted(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

// Pixels arrive one by one in file order; the sink places them top row first.
class PictureSink {
 public:
  PictureSink(int width, int height, bool bottomUp, bool rightToLeft)
      : m_bottomUp(bottomUp), m_rightToLeft(rightToLeft) {
    m_image.width = width;
    m_image.height = height;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    m_image.pixels.resize(count);
    m_alpha.resize(count);
  }

  // The running count gives the place in the file. In a bottom-up picture 4 wide and 3 high, the
  // second pixel has m_next = 1, so file row 0 and column 1, and lands in row 2 at index 9. It may
  // be called at most width times height times, as the index is not checked.
  void Put(int red, int green, int blue, int alpha) {
    const int fileRow = static_cast<int>(m_next / m_image.width);
    const int fileColumn = static_cast<int>(m_next % m_image.width);
    const int row = m_bottomUp ? m_image.height - 1 - fileRow : fileRow;
    const int column = m_rightToLeft ? m_image.width - 1 - fileColumn : fileColumn;
    const std::size_t at = static_cast<std::size_t>(row) * m_image.width + column;
    m_image.pixels[at] = Rgb565(red, green, blue);
    m_alpha[at] = static_cast<std::uint8_t>(alpha);
    m_anyAlpha = m_anyAlpha || alpha != 0;
    ++m_next;
  }

  // An alpha channel that is zero everywhere was never filled in: the picture is opaque.
  DecodedImage Finish(bool hasAlpha) {
    // The vectors are moved out, so the sink is spent after this call.
    if (hasAlpha && m_anyAlpha) m_image.alpha = std::move(m_alpha);
    return std::move(m_image);
  }

 private:
  DecodedImage m_image;
  std::vector<std::uint8_t> m_alpha;
  std::size_t m_next = 0;
  bool m_anyAlpha = false;
  const bool m_bottomUp;
  const bool m_rightToLeft;
};

// A channel picked out of a packed pixel by its mask and widened to 8 bits.
class Channel {
 public:
  // The mask 0x03E0 gives shift 5 and maximum 31. A zero mask is handled apart because countr_zero
  // would return 32, and shifting a 32-bit value that far is undefined.
  explicit Channel(std::uint32_t mask)
      : m_mask(mask),
        m_shift(mask != 0 ? std::countr_zero(mask) : 0),
        m_maximum(mask != 0 ? mask >> m_shift : 0) {}

  bool Present() const { return m_mask != 0; }
  int From(std::uint32_t pixel) const {
    if (m_maximum == 0) return 0;
    const std::uint32_t value = (pixel & m_mask) >> m_shift;
    // Adding half the maximum rounds to the nearest value: 16 out of 31 gives (16 * 255 + 15) / 31
    // = 132, and 31 gives 255. A wide mask would overflow the product in 32 bits.
    return static_cast<int>((static_cast<std::uint64_t>(value) * 255 + m_maximum / 2) / m_maximum);
  }

 private:
  std::uint32_t m_mask;
  int m_shift;
  std::uint32_t m_maximum;
};

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitFields = 3;

std::optional<DecodedImage> DecodeBmp(std::span<const std::uint8_t> data) {
  constexpr std::size_t kFileHeader = 14;
  if (data.size() < kFileHeader + 40) return std::nullopt;
  const std::uint32_t pixelOffset = ReadU32(data, 10);
  const std::uint32_t infoSize = ReadU32(data, 14);
  // Subtracting from the data size, already known to be large enough, avoids a sum that a huge
  // infoSize could wrap.
  if (infoSize < 40 || infoSize > data.size() - kFileHeader) return std::nullopt;
  const std::int64_t width = static_cast<std::int32_t>(ReadU32(data, 18));
  const std::int64_t rawHeight = static_cast<std::int32_t>(ReadU32(data, 22));
  const std::uint32_t bitCount = ReadU16(data, 28);
  const std::uint32_t compression = ReadU32(data, 30);
  const bool bottomUp = rawHeight > 0;
  // A negative height marks rows stored top first. The value was widened beforehand, so even the
  // lowest 32-bit number can be negated.
  const std::int64_t height = bottomUp ? rawHeight : -rawHeight;
  if (!SizeAccepted(width, height)) return std::nullopt;
  if (bitCount != 16 && bitCount != 24 && bitCount != 32) return std::nullopt;

  // A channel left at mask 0 reads as 0, and an absent alpha makes Finish return an opaque
  // picture.
  Channel red(0), green(0), blue(0), alpha(0);
  if (compression == kBiBitFields && bitCount != 24) {
    // The masks follow the 40-byte header, or are its last fields in the longer versions.
    const std::size_t masksAt = kFileHeader + 40;
    const bool withAlphaMask = infoSize >= 56;
    // With an alpha mask the file must hold at least 14 + 40 + 16 = 70 bytes.
    if (masksAt + (withAlphaMask ? 16 : 12) > data.size()) return std::nullopt;
    red = Channel(ReadU32(data, masksAt));
    green = Channel(ReadU32(data, masksAt + 4));
    blue = Channel(ReadU32(data, masksAt + 8));
    if (withAlphaMask) alpha = Channel(ReadU32(data, masksAt + 12));
  } else if (compression == kBiRgb) {
    if (bitCount == 16) {
      red = Channel(0x7C00), green = Channel(0x03E0), blue = Channel(0x001F);
    } else if (bitCount == 32) {
      red = Channel(0x00FF0000), green = Channel(0x0000FF00), blue = Channel(0x000000FF);
      alpha = Channel(0xFF000000);
    }
  } else {
    return std::nullopt;
  }

  // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits need 9 bytes and take (72 + 31)
  // / 32 * 4 = 12.
  const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4;
  // Once this passes, each row lies inside the data, padding included.
  if (pixelOffset < kFileHeader || pixelOffset > data.size() ||
      stride * static_cast<std::uint64_t>(height) > data.size() - pixelOffset) {
    return std::nullopt;
  }

  PictureSink sink(static_cast<int>(width), static_cast<int>(height), bottomUp, false);
  const std::size_t bytesPerPixel = bitCount / 8;
  for (std::int64_t row = 0; row < height; ++row) {
    std::size_t at = pixelOffset + static_cast<std::size_t>(row * stride);
    for (std::int64_t column = 0; column < width; ++column, at += bytesPerPixel) {
      if (bitCount == 24) {
        // The file stores blue first. The 255 is dropped later, since a 24-bit picture has no
        // alpha channel.
        sink.Put(data[at + 2], data[at + 1], data[at], 255);
        continue;
      }
      const std::uint32_t pixel = bitCount == 16 ? ReadU16(data, at) : ReadU32(data, at);
      sink.Put(red.From(pixel), green.From(pixel), blue.From(pixel), alpha.From(pixel));
    }
  }
  return sink.Finish(alpha.Present());
}

// Whether run-length packets give exactly the picture's pixels, none beyond it, with every
// byte they need present.
bool RunsFillPicture(std::span<const std::uint8_t> data, std::uint64_t count,
                     std::size_t pixelBytes) {
  std::size_t at = 0;
  for (std::uint64_t done = 0; done < count;) {
    if (at >= data.size()) return false;
    const std::uint8_t packet = data[at++];
    const std::uint64_t length = (packet & 0x7F) + 1u;
    // The top bit marks a run, which stores one pixel for the whole packet: 0x83 repeats one pixel
    // 4 times, while 0x03 is followed by 4 separate pixels.
    const std::uint64_t needed = (packet & 0x80) != 0 ? pixelBytes : length * pixelBytes;
    // A packet that crosses the end of the picture is refused too, so the sink never receives a
    // pixel too many.
    if (length > count - done || needed > data.size() - at) return false;
    at += needed;
    done += length;
  }
  return true;
}

constexpr std::uint8_t kTgaTrueColour = 2;
constexpr std::uint8_t kTgaTrueColourRle = 10;

// One TGA pixel of 2, 3 or 4 bytes.
void PutTgaPixel(PictureSink& sink, const std::uint8_t* bytes, std::size_t size) {
  // Depths 15 and 16 both arrive here; the top bit serves as an opacity of all or nothing.
  if (size == 2) {
    const std::uint32_t pixel = bytes[0] | (bytes[1] << 8);
    const Channel red(0x7C00), green(0x03E0), blue(0x001F);
    sink.Put(red.From(pixel), green.From(pixel), blue.From(pixel), (pixel & 0x8000) ? 255 : 0);
    return;
  }
  sink.Put(bytes[2], bytes[1], bytes[0], size == 4 ? bytes[3] : 255);
}

std::optional<DecodedImage> DecodeTga(std::span<const std::uint8_t> data) {
  constexpr std::size_t kHeader = 18;
  if (data.size() < kHeader) return std::nullopt;
  const std::uint8_t idLength = data[0];
  const std::uint8_t colourMapType = data[1];
  const std::uint8_t imageType = data[2];
  const std::uint32_t mapLength = ReadU16(data, 5);
  const std::uint32_t mapEntryBits = data[7];
  const std::int64_t width = ReadU16(data, 12);
  const std::int64_t height = ReadU16(data, 14);
  const std::uint32_t depth = data[16];
  const std::uint8_t descriptor = data[17];
  if (colourMapType > 1) return std::nullopt;
  if (imageType != kTgaTrueColour && imageType != kTgaTrueColourRle) return std::nullopt;
  if (depth != 15 && depth != 16 && depth != 24 && depth != 32) return std::nullopt;
  if (!SizeAccepted(width, height)) return std::nullopt;

  // A true-colour image may still carry a colour map, which is skipped.
  const std::size_t mapBytes = colourMapType == 1 ? mapLength * ((mapEntryBits + 7) / 8) : 0;
  // Map entries take whole bytes, so 256 entries of 15 bits skip 512 bytes.
  std::size_t at = kHeader + idLength + mapBytes;
  if (at > data.size()) return std::nullopt;

  const std::size_t pixelBytes = (depth + 7) / 8;
  const std::uint64_t count =
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  // The data must fill the picture exactly before any memory is taken for it.
  if (imageType == kTgaTrueColour ? count * pixelBytes > data.size() - at
                                  : !RunsFillPicture(data.subspan(at), count, pixelBytes)) {
    return std::nullopt;
  }

  // Rows run bottom up unless bit 0x20 is set.
  const bool bottomUp = (descriptor & 0x20) == 0;
  const bool rightToLeft = (descriptor & 0x10) != 0;
  // At 32 bits alpha is taken whatever the descriptor says, at 16 bits only when its low four bits
  // are not zero, and at 15 bits never.
  const bool hasAlpha = depth == 32 || (depth == 16 && (descriptor & 0x0F) != 0);
  PictureSink sink(static_cast<int>(width), static_cast<int>(height), bottomUp, rightToLeft);

  if (imageType == kTgaTrueColour) {
    for (std::uint64_t done = 0; done < count; ++done, at += pixelBytes) {
      PutTgaPixel(sink, &data[at], pixelBytes);
    }
    return sink.Finish(hasAlpha);
  }

  // Reads packets just as RunsFillPicture did but without its checks, so a change to one must be
  // made in the other.
  for (std::uint64_t done = 0; done < count;) {
    const std::uint8_t packet = data[at++];
    const std::uint64_t length = (packet & 0x7F) + 1u;
    const bool run = (packet & 0x80) != 0;
    const std::uint64_t needed = run ? pixelBytes : length * pixelBytes;
    for (std::uint64_t i = 0; i < length; ++i) {
      PutTgaPixel(sink, &data[run ? at : at + i * pixelBytes], pixelBytes);
    }
    at += needed;
    done += length;
  }
  return sink.Finish(hasAlpha);
}

}  // namespace

std::optional<DecodedImage> DecodeImage(std::span<const std::uint8_t> data) {
  try {
    if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') return DecodeBmp(data);
    // TGA has no leading signature to test, so anything else is tried as one and its header fields
    // decide.
    return DecodeTga(data);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}
