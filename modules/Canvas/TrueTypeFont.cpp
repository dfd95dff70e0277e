/*
 * Renders GBK text into 5-6-5 pixels with FreeType, keeping each rendered character in a cache.
 * Open must succeed first: it loads the face, sets its size and fixes the baseline, and without it
 * glyphs come out blank. Text is decoded to code points, then GlyphOf supplies coverage and
 * advance for each, and DrawTextOn paints them from left to right. The face, its single glyph slot
 * and the cache are shared, so the public calls that use them take m_lock, while GlyphOf and
 * WidthOf expect it to be held already.
 */
#include "modules/Canvas/TrueTypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "modules/Canvas/PixelOps.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
constexpr FT_Long kSharpFace = 2;
constexpr FT_ULong kReferenceGlyph = 0x4E2D;  // 中

// Decodes UTF-8 made by the platform's conversion (always well formed).
std::u32string DecodeUtf8(std::string_view text) {
  std::u32string characters;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The lead byte keeps only its payload bits, and each further byte adds six: E4 B8 AD gives
    // 0x4, then 0x138, then 0x4E2D.
    char32_t character = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length && at + i < text.size(); ++i) {
      character = (character << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    at += length;
    // Line breaks are dropped here as well, so a text is drawn as one line.
    if (character >= 0x20) characters.push_back(character);
  }
  return characters;
}

// The characters of a GBK text, control characters left out.
std::u32string DecodeGbk(std::string_view text) { return DecodeUtf8(plat::GbkToUtf8(text)); }

}  // namespace

CTrueTypeFont::CTrueTypeFont(const FontStyle& style) : m_style(style) {}

CTrueTypeFont::~CTrueTypeFont() {
  // The face goes first, because closing the library also frees the faces that belong to it.
  if (m_face != nullptr) FT_Done_Face(m_face);
  if (m_library != nullptr) FT_Done_FreeType(m_library);
}

bool CTrueTypeFont::Open() {
  const std::lock_guard lock(m_lock);
  if (m_face != nullptr) return true;
  // The library is kept when a later step fails, so another call to Open reuses it.
  if (m_library == nullptr && FT_Init_FreeType(&m_library) != 0) return false;
  const std::string path = plat::ResolvePath(kFontFile);
  if (FT_New_Face(m_library, path.c_str(), kSharpFace, &m_face) != 0) {
    m_face = nullptr;
    return false;
  }
  if (FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(m_style.height)) != 0) {
    // A face without a size must not stay, since a non-null m_face makes the next Open report
    // success at once.
    FT_Done_Face(m_face);
    m_face = nullptr;
    return false;
  }
  // The baseline sits where a full-width Chinese glyph touches the top of the line: the
  // face's own ascender (26.6 fixed point) would push those glyphs down out of the line.
  const bool measured = FT_Load_Char(m_face, kReferenceGlyph, FT_LOAD_RENDER) == 0;
  // bitmap_top is the distance from the baseline up to the glyph's top row, so using it as ascent
  // puts that row at y. The fallback rounds 26.6 units to whole pixels: 1000 gives 1032 >> 6 = 16.
  const int ascent = measured ? m_face->glyph->bitmap_top
                              : static_cast<int>((m_face->size->metrics.ascender + 32) >> 6);
  // The style's height must be at least 1, as std::clamp needs its bounds in order.
  m_ascent = std::clamp(ascent, 1, m_style.height);
  return true;
}

// The reference lasts only until the next call, which may empty the cache.
const CTrueTypeFont::Glyph& CTrueTypeFont::GlyphOf(char32_t character) {
  if (const auto found = m_glyphs.find(character); found != m_glyphs.end()) return found->second;
  if (m_glyphs.size() >= static_cast<std::size_t>(m_style.cacheSize)) m_glyphs.clear();
  // The entry is made before loading, so a character that fails is remembered as blank with no
  // advance and is not tried again until the cache is emptied.
  Glyph& glyph = m_glyphs[character];
  if (m_face == nullptr || FT_Load_Char(m_face, character, FT_LOAD_RENDER) != 0) return glyph;
  const FT_GlyphSlot slot = m_face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  // Advances are in 1/64 pixel: 650 gives 682 >> 6 = 10. Bold adds one pixel because the glyph is
  // painted twice, one column apart.
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6) + (m_style.bold ? 1 : 0);
  const bool gray = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
  const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
  // Other pixel modes and upward-flowing bitmaps do not come from this face; they draw nothing.
  if ((!gray && !mono) || bitmap.pitch < 0) return glyph;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
  // Scales coverage to 0 to 255: 256 grey levels divide by 255, and a one-bit glyph gives 0 or
  // 255.
  const int levels = gray ? std::max(bitmap.num_grays - 1, 1) : 1;
  for (int row = 0; row < glyph.rows; ++row) {
    const unsigned char* source = bitmap.buffer + static_cast<std::size_t>(row) * bitmap.pitch;
    for (int column = 0; column < glyph.width; ++column) {
      // One-bit rows hold the leftmost pixel in the highest bit, so column 10 is byte 1 shifted
      // right by 5.
      const int value = gray ? source[column] : (source[column / 8] >> (7 - column % 8)) & 1;
      glyph.coverage[static_cast<std::size_t>(row) * glyph.width + column] =
          static_cast<std::uint8_t>(value * 255 / levels);
    }
  }
  return glyph;
}

int CTrueTypeFont::WidthOf(std::u32string_view characters) {
  int width = 0;
  for (const char32_t character : characters) width += GlyphOf(character).advance;
  return width;
}

int CTrueTypeFont::GetTextWidth(const char* text) {
  if (text == nullptr) return 0;
  // Decoding touches no shared state, so it is done before the lock is taken.
  const std::u32string characters = DecodeGbk(text);
  const std::lock_guard lock(m_lock);
  return WidthOf(characters);
}

void CTrueTypeFont::DrawTextOn(std::uint16_t* pixels, int pitch, int width, int height, int x,
                               int y, const char* text, std::uint16_t colour, int smooth) {
  if (pixels == nullptr || text == nullptr || width <= 0 || height <= 0 || pitch < width) return;
  const std::u32string characters = DecodeGbk(text);
  // Positions are 64-bit: a text placed near the ends of the int range must not overflow.
  using Position = std::int64_t;
  const Position baseline = Position{y} + m_ascent;

  const auto paint = [&](const Glyph& glyph, Position penX, Position penY, std::uint16_t ink) {
    const Position left = penX + glyph.left;
    const Position top = penY - glyph.top;
    // Only the part of the glyph on the surface is visited: top = -3 starts at row 3, and for a
    // glyph wholly outside the end does not exceed the start, so the loop does not run.
    const Position firstRow = std::max<Position>(0, -top);
    const Position endRow = std::min<Position>(glyph.rows, height - top);
    const Position firstColumn = std::max<Position>(0, -left);
    const Position endColumn = std::min<Position>(glyph.width, width - left);
    for (Position row = firstRow; row < endRow; ++row) {
      std::uint16_t* line = pixels + (top + row) * pitch;
      const std::uint8_t* cover = glyph.coverage.data() + row * glyph.width;
      for (Position column = firstColumn; column < endColumn; ++column) {
        const int coverage = cover[column];
        std::uint16_t& pixel = line[left + column];
        if (smooth != 0) {
          pixel = pixel_ops::Blend(pixel, ink, coverage);
        } else if (coverage >= 128) {
          pixel = ink;
        }
      }
    }
  };
  // Every glyph of the line, drawn at (penX + dx, baseline + dy).
  const auto paintLine = [&](int dx, int dy, std::uint16_t ink) {
    Position penX = Position{x} + dx;
    for (const char32_t character : characters) {
      // Painted before the next lookup, while the reference still holds.
      const Glyph& glyph = GlyphOf(character);
      paint(glyph, penX, baseline + dy, ink);
      if (m_style.bold) paint(glyph, penX + 1, baseline + dy, ink);
      penX += glyph.advance;
    }
  };

  // Held to the end, since painting and the underline's width both go through the glyph cache.
  const std::lock_guard lock(m_lock);
  if (m_style.outline) {
    constexpr std::array<std::array<int, 2>, 8> kAround{
        {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
    // The outline is the text in black, shifted one pixel in eight directions; the coloured text
    // must follow so that it lies on top.
    for (const auto& [dx, dy] : kAround) paintLine(dx, dy, 0);
  }
  paintLine(0, 0, colour);
  const Position underline = baseline + 1;
  if (m_style.underline && underline >= 0 && underline < height) {
    const Position left = std::max<Position>(x, 0);
    // The underline covers the summed advances, cut to the surface: x = -4 and a width of 30 fill
    // columns 0 to 25.
    const Position right = std::min<Position>(Position{x} + WidthOf(characters), width);
    std::uint16_t* line = pixels + underline * pitch;
    if (left < right) std::fill(line + left, line + right, colour);
  }
}
