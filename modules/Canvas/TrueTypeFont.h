#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "interfaces/Canvas.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

// How a font draws.
struct FontStyle {
  int height = 12;         // pixel height of a line
  bool bold = false;       // every glyph drawn twice, one pixel apart
  bool underline = false;  // a line one pixel below the baseline
  bool outline = false;    // a one-pixel black border around every glyph
  int cacheSize = 1024;    // how many rendered glyphs are kept
};

// The Chinese TrueType face of the system (WenQuanYi Zen Hei Sharp, whose embedded bitmaps
// at 12 to 16 pixels are crisp), rendered with FreeType. GBK texts; safe to use from several
// threads.
class CTrueTypeFont final : public ITTFont {
 public:
  explicit CTrueTypeFont(const FontStyle& style);
  ~CTrueTypeFont();
  CTrueTypeFont(const CTrueTypeFont&) = delete;
  CTrueTypeFont& operator=(const CTrueTypeFont&) = delete;

  // Loads the face; false when the font file cannot be read.
  bool Open();

  int GetHeight() override { return m_style.height; }
  int GetTextWidth(const char* text) override;
  void DrawTextOn(std::uint16_t* pixels, int pitch, int width, int height, int x, int y,
                  const char* text, std::uint16_t colour, int smooth) override;

 private:
  struct Glyph {
    int left = 0;  // from the pen position to the first column
    int top = 0;   // from the baseline up to the first row
    int width = 0;
    int rows = 0;
    int advance = 0;                     // pen movement, bold widening included
    std::vector<std::uint8_t> coverage;  // 0 to 255, width per row
  };

  // The rendered glyph, from the cache when there; the caller holds m_lock.
  const Glyph& GlyphOf(char32_t character);
  int WidthOf(std::u32string_view characters);

  const FontStyle m_style;
  std::mutex m_lock;
  FT_LibraryRec_* m_library = nullptr;
  FT_FaceRec_* m_face = nullptr;
  int m_ascent = 0;  // from the top of a line to the baseline
  std::unordered_map<char32_t, Glyph> m_glyphs;
};
