#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The check both backends make before the program's own pictures (res/*.bmp) are handed to
// a decoder that takes memory for what the header claims. No picture of the program's comes
// near the limits (the skins are the size of the window).
namespace plat::bmp_header {

inline constexpr std::uint64_t kMaxFileBytes = 65 * 1024 * 1024;
inline constexpr std::int64_t kMaxSide = 16384;
inline constexpr std::int64_t kMaxPixels = 4096 * 4096;
// Enough of the file's start for every field Fits and ReadLayout read.
inline constexpr std::size_t kHeaderBytes = 34;

// What the header says about the picture's pixels.
struct Layout {
  std::int64_t width = 0;
  std::int64_t height = 0;  // rows stored top row first when the header's height is negative
  bool topDown = false;
  std::uint32_t bitsPerPixel = 0;
  std::uint32_t compression = 0;  // 0: none
  std::uint32_t pixelsAt = 0;     // offset of the first stored row in the file
  bool coreHeader = false;        // the old 12-byte header (no compression field)
};

// The layout of a BMP file that starts with header (at least kHeaderBytes of it, fewer only
// for a shorter file); nothing when it is no BMP header.
std::optional<Layout> ReadLayout(std::string_view header);

// Whether the layout is one whose rows Bgr24RowsToPixels widens: uncompressed 3-byte pixels
// stored blue, green, red after a 40-byte or later header (every picture of the game's).
bool IsPlainBgr24(const Layout& layout);
// Widens `count` stored rows (stored row `first` at `rows`, each padded to 4 bytes) into the
// picture's 0x00RRGGBB pixels, top row first, in their places whichever way up they are stored.
void Bgr24RowsToPixels(const Layout& layout, const unsigned char* rows, std::size_t first,
                       std::size_t count, std::uint32_t* pixels);
// The bytes of one stored row of a plain 24-bit picture.
std::size_t Bgr24RowBytes(const Layout& layout);

// Whether the BMP file image claims a picture of an accepted size whose rows (when they are
// not run-length coded) are all in it.
bool Fits(std::string_view bytes);
// The same for a file of fileSize bytes that starts with header.
bool Fits(std::string_view header, std::uint64_t fileSize);

}  // namespace plat::bmp_header
