#pragma once

#include <cstdint>
#include <string_view>

// The check both backends make before the program's own pictures (res/*.bmp) are handed to
// a decoder that takes memory for what the header claims. No picture of the program's comes
// near the limits (the skins are the size of the window).
namespace plat::bmp_header {

inline constexpr std::uint64_t kMaxFileBytes = 65 * 1024 * 1024;
inline constexpr std::int64_t kMaxSide = 16384;
inline constexpr std::int64_t kMaxPixels = 4096 * 4096;

// Whether the BMP file image claims a picture of an accepted size whose rows (when they are
// not run-length coded) are all in it.
bool Fits(std::string_view bytes);

}  // namespace plat::bmp_header
