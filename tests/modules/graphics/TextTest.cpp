/*
 * Draws short strings into 16-bit bitmaps and judges the result by which pixels changed, without
 * any stored glyph pictures. A test takes a font from the process-wide XFontCreate, fills a bitmap
 * with one background colour, draws through the canvas or the bitmap itself, and then scans the
 * pixels. Where limits depend on the text they come from the font's own GetTextWidth and
 * GetHeight, so measuring and drawing are held to agree with each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "interfaces/Canvas.h"
#include "interfaces/WindowSystem.h"
#include "tests/modules/graphics/GraphicsFixtures.h"

namespace {

using graphics_test::BitmapPtr;
using graphics_test::CanvasLibrary;
using graphics_test::CanvasPtr;
using graphics_test::PixelAt;

const std::uint16_t kBlack = 0x0000;
const std::uint16_t kWhite = 0xFFFF;
// A ground that is neither white nor black, so white glyphs and a black outline can both be
// counted on it.
const std::uint16_t kGrey = Rgb565(128, 128, 128);

// Where the pixels that differ from the background lie.
struct Ink {
  int count = 0;
  // The box starts inside out, so the first inked pixel sets all four sides. While count is 0 the
  // sides mean nothing, and right - left would overflow.
  int left = INT_MAX;
  int top = INT_MAX;
  int right = INT_MIN;   // last inked column
  int bottom = INT_MIN;  // last inked row
};

// Text drawn in the background colour itself is invisible to this scan, so callers need two
// different colours.
Ink InkOf(IBitmap& bitmap, std::uint16_t background) {
  Ink ink;
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    for (int x = 0; x < bitmap.GetWidth(); ++x) {
      if (PixelAt(bitmap, x, y) == background) continue;
      ++ink.count;
      ink.left = std::min(ink.left, x);
      ink.top = std::min(ink.top, y);
      ink.right = std::max(ink.right, x);
      ink.bottom = std::max(ink.bottom, y);
    }
  }
  return ink;
}

ITTFont* Font(int height, int weight = 0, int underline = 0, int outline = 0) {
  return XFontCreate::GetInstance()->CreateFontA("宋体", height, weight, 0, underline, outline,
                                                 1024);
}

TEST(TextTest, CanvasTextPutsInkInsideItsLineBox) {
  ITTFont* twelve = Font(12);
  ASSERT_NE(twelve, nullptr);
  const char* text = "Hig 中文";
  BitmapPtr bitmap = CanvasLibrary::Get().NewBitmap(120, 40, kBlack);
  CanvasPtr canvas = CanvasLibrary::Get().NewCanvas(bitmap.get());
  canvas->DrawText(10, 8, text, kWhite);
  const Ink ink = InkOf(*bitmap, kBlack);
  EXPECT_GT(ink.count, 40);
  EXPECT_GE(ink.left, 10);
  EXPECT_GE(ink.top, 8);
  // The canvas's own font is the 12-pixel face the window system makes.
  EXPECT_LT(ink.right, 10 + twelve->GetTextWidth(text));
  // right and bottom are the last inked positions, so a strict "less than" keeps the ink inside a
  // box whose far edges are excluded.
  EXPECT_LT(ink.bottom, 8 + twelve->GetHeight());
  // Ink beyond the width of "Hig " shows that the Chinese characters were drawn too, not only the
  // Latin ones.
  EXPECT_GT(ink.right, 10 + twelve->GetTextWidth("Hig "));
}

TEST(TextTest, ChineseCharactersAreFullWidthGlyphs) {
  ITTFont* font = Font(12);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->GetTextWidth("中文"), 2 * font->GetTextWidth("中"));
  EXPECT_GE(font->GetTextWidth("中"), 11);
  EXPECT_LT(font->GetTextWidth("i"), font->GetTextWidth("中"));
  EXPECT_EQ(font->GetTextWidth(""), 0);
  EXPECT_EQ(font->GetTextWidth(nullptr), 0);

  BitmapPtr bitmap = CanvasLibrary::Get().NewBitmap(20, 20, kBlack);
  bitmap->DrawText(font, 2, 2, "中", kWhite, 1);
  const Ink ink = InkOf(*bitmap, kBlack);
  EXPECT_GT(ink.count, 15);
  // The difference of two inclusive columns: 8 or more means the glyph spans at least nine
  // columns.
  EXPECT_GE(ink.right - ink.left, 8);
  EXPECT_GE(ink.bottom - ink.top, 8);
}

TEST(TextTest, WithoutSmoothingEveryPixelIsColourOrUntouched) {
  BitmapPtr bitmap = CanvasLibrary::Get().NewBitmap(60, 20, kGrey);
  bitmap->DrawText(Font(16), 1, 1, "画面ABC", kWhite, 0);
  int inked = 0;
  for (int i = 0; i < 60 * 20; ++i) {
    // The flat index relies on rows following each other without padding, 60 pixels to a row.
    const std::uint16_t pixel = bitmap->GetPixels()[i];
    EXPECT_TRUE(pixel == kGrey || pixel == kWhite) << i;
    inked += pixel == kWhite;
  }
  EXPECT_GT(inked, 30);
}

TEST(TextTest, FontStylesChangeTheInk) {
  ITTFont* plain = Font(12);
  ITTFont* bold = Font(12, 700);
  ITTFont* outlined = Font(12, 0, 0, 1);
  ITTFont* underlined = Font(12, 0, 1);
  ASSERT_TRUE(plain && bold && outlined && underlined);
  // The string has three characters and bold adds 3 in all, so the two-byte character widens the
  // text no more than a letter does.
  EXPECT_EQ(bold->GetTextWidth("ab中"), plain->GetTextWidth("ab中") + 3);

  const auto draw = [](ITTFont* font) {
    BitmapPtr bitmap = CanvasLibrary::Get().NewBitmap(60, 20, kGrey);
    bitmap->DrawText(font, 4, 4, "ab中", kWhite, 1);
    return bitmap;
  };
  const auto count = [](IBitmap& bitmap, std::uint16_t colour) {
    return static_cast<int>(std::count(bitmap.GetPixels(), bitmap.GetPixels() + 60 * 20, colour));
  };
  BitmapPtr plainInk = draw(plain);
  // Plain white text on grey leaves no black pixel, so the black counted below can only come from
  // the outline.
  EXPECT_EQ(count(*plainInk, kBlack), 0);
  EXPECT_GT(count(*draw(bold), kWhite), count(*plainInk, kWhite));
  EXPECT_GT(count(*draw(outlined), kBlack), 20);

  // The underline: one full row of the text's width below the glyphs' baseline.
  BitmapPtr line = draw(underlined);
  const int width = underlined->GetTextWidth("ab中");
  bool found = false;
  for (int y = 4; y < 20 && !found; ++y) {
    // Row y starts at y * 60 and the text at column 4; the run checked is exactly as long as the
    // measured width.
    found = std::all_of(line->GetPixels() + y * 60 + 4, line->GetPixels() + y * 60 + 4 + width,
                        [](std::uint16_t pixel) { return pixel == kWhite; });
  }
  EXPECT_TRUE(found);
}

TEST(TextTest, TextIsCutAtTheEdgesAndNullsAreIgnored) {
  BitmapPtr bitmap = CanvasLibrary::Get().NewBitmap(30, 12, kBlack);
  ITTFont* font = Font(16, 700, 1, 1);
  ASSERT_NE(font, nullptr);
  // The origin lies left of and above the bitmap, so only the tail of the glyphs can land in it.
  // The next call starts at column 25 of 30 and row 8 of 12, which leaves five columns and four
  // rows.
  bitmap->DrawText(font, -7, -9, "边缘 text", kWhite, 1);
  bitmap->DrawText(font, 25, 8, "边缘 text", kWhite, 0);
  // Adding a glyph's width to this x would pass INT_MAX, so clipping has to cope with extreme
  // origins without overflowing.
  bitmap->DrawText(font, INT_MAX - 3, INT_MIN + 3, "x", kWhite, 1);
  EXPECT_GT(InkOf(*bitmap, kBlack).count, 0);
  // The calls from here on have no expectation of their own: they pass by returning.
  bitmap->DrawText(nullptr, 0, 0, "x", kWhite, 1);
  bitmap->DrawText(font, 0, 0, nullptr, kWhite, 1);
  BitmapPtr empty = CanvasLibrary::Get().NewBitmap();
  empty->DrawText(font, 0, 0, "x", kWhite, 1);
}

TEST(TextTest, FontsWithTheSameArgumentsAreOneObject) {
  ITTFont* first = XFontCreate::GetInstance()->CreateFontA("宋体", 12, 0, 0, 0, 0, 1024);
  // The face name does not tell fonts apart: another name with the same numbers yields the same
  // object.
  ITTFont* second = XFontCreate::GetInstance()->CreateFontA("黑体", 12, 0, 0, 0, 0, 1024);
  ITTFont* outlined = XFontCreate::GetInstance()->CreateFontA("宋体", 12, 0, 0, 0, 1, 1024);
  // A height of 0 gives the very object made for height 12.
  ITTFont* oddSize = XFontCreate::GetInstance()->CreateFontA("宋体", 0, 0, 0, 0, 0, 1024);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, oddSize);
  EXPECT_NE(first, outlined);
  EXPECT_EQ(first->GetHeight(), 12);
  EXPECT_EQ(Font(14)->GetHeight(), 14);
}

}  // namespace
