/*
 * Checks bitmaps and canvases against pixel values worked out by hand: fills, block copies, sprite
 * drawing and the transfer to a window. The tests get their objects from the one shared
 * CanvasLibrary, draw, and read the 16-bit pixels back from the bitmap, because a canvas draws
 * straight into the bitmap attached to it. Fills and copies run from tables, with a fresh target
 * for each case so that no result leaks into the next. The window test needs a registered window
 * class, then a window, then its device context, and gives the last two back in reverse order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "interfaces/Canvas.h"
#include "platform/DeviceContext.h"
#include "platform/Window.h"
#include "tests/modules/graphics/GraphicsFixtures.h"

namespace {

using graphics_test::BitmapPtr;
using graphics_test::CanvasLibrary;
using graphics_test::CanvasPtr;
using graphics_test::PixelAt;

// Colours are 5-6-5 words: red in the top five bits, green in the middle six, blue in the low
// five.
const std::uint16_t kBlack = 0x0000;
const std::uint16_t kWhite = 0xFFFF;
const std::uint16_t kRed = 0xF800;
const std::uint16_t kBlue = 0x001F;

// Versions 2 and 0 are refused with 0, and so is version 1 without a place for the result. Both
// pointers start as null, so anything stored by a refused call would show in the checks.
TEST(CanvasLibraryTest, ExportsCheckTheVersionAndStoreNothingOnFailure) {
  CanvasLibrary& library = CanvasLibrary::Get();
  ASSERT_NE(library.createCanvas, nullptr);
  ASSERT_NE(library.createBitmap, nullptr);
  ICanvas* canvas = nullptr;
  IBitmap* bitmap = nullptr;
  EXPECT_EQ(library.createCanvas(2, &canvas, nullptr), 0);
  EXPECT_EQ(library.createBitmap(0, &bitmap, 0), 0);
  EXPECT_EQ(canvas, nullptr);
  EXPECT_EQ(bitmap, nullptr);
  EXPECT_EQ(library.createCanvas(1, nullptr, nullptr), 0);
  EXPECT_EQ(library.createBitmap(1, nullptr, 0), 0);
}

// Red and blue keep five bits, green keeps six: 54 >> 3 is 6, 186 >> 2 is 46 and 34 >> 3 is 4.
// 0x0036BA22 packs the same channels with red in bits 16 to 23 and blue lowest.
TEST(CanvasLibraryTest, ColourHelpersKeepTheTopBitsOfEachChannel) {
  EXPECT_EQ(Rgb565(255, 255, 255), 0xFFFF);
  EXPECT_EQ(Rgb565(0, 255, 0), 0x07E0);
  EXPECT_EQ(Rgb565(54, 186, 34), (6 << 11) | (46 << 5) | 4);
  EXPECT_EQ(Rgb565FromRgb(0x0036BA22), Rgb565(54, 186, 34));
  EXPECT_EQ(kColourKey, 0xF81F);
}

// Zero, negative and too large sides are refused, 16385 among them. A bitmap has no pixels until a
// size is accepted, and a plain one has no alpha channel afterwards.
TEST(BitmapTest, CreateChecksTheSizeAndStartsBlack) {
  BitmapPtr bitmap = CanvasLibrary::Get().NewBitmap();
  EXPECT_EQ(bitmap->GetPixels(), nullptr);
  EXPECT_FALSE(bitmap->Create(0, 10));
  EXPECT_FALSE(bitmap->Create(10, -1));
  EXPECT_FALSE(bitmap->Create(16385, 1));
  ASSERT_TRUE(bitmap->Create(3, 2));
  EXPECT_EQ(bitmap->GetWidth(), 3);
  EXPECT_EQ(bitmap->GetHeight(), 2);
  EXPECT_EQ(bitmap->GetAlpha(), nullptr);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bitmap->GetPixels()[i], 0);
}

// With nothing attached the canvas reports a size of zero and null rows. The drawing calls have to
// notice this themselves, since they return nothing that could report it; BltToDC answers false.
TEST(CanvasTest, WithoutABitmapEverythingIsHarmless) {
  CanvasPtr canvas = CanvasLibrary::Get().NewCanvas(nullptr);
  EXPECT_EQ(canvas->GetWidth(), 0);
  EXPECT_EQ(canvas->GetHeight(), 0);
  EXPECT_EQ(canvas->GetRow(0), nullptr);
  canvas->FillRect({0, 0, 10, 10}, kWhite, draw_mode::Copy, 255);
  canvas->DrawText(0, 0, "x", kWhite);
  canvas->Reset();
  EXPECT_FALSE(canvas->BltToDC(nullptr, 0, 0, 0, 0, 10, 10));
}

// Rows follow one another without padding, so row 3 of a bitmap five wide begins at pixel 15. Rows
// -1 and 4 lie just outside and give null. The white fill makes the black left by Reset visible.
TEST(CanvasTest, GetRowAndResetWorkOnTheAttachedBitmap) {
  BitmapPtr bitmap = CanvasLibrary::Get().NewBitmap(5, 4, kWhite);
  CanvasPtr canvas = CanvasLibrary::Get().NewCanvas(bitmap.get());
  EXPECT_EQ(canvas->GetBitmap(), bitmap.get());
  EXPECT_EQ(canvas->GetWidth(), 5);
  EXPECT_EQ(canvas->GetHeight(), 4);
  EXPECT_EQ(canvas->GetRow(0), bitmap->GetPixels());
  EXPECT_EQ(canvas->GetRow(3), bitmap->GetPixels() + 15);
  EXPECT_EQ(canvas->GetRow(-1), nullptr);
  EXPECT_EQ(canvas->GetRow(4), nullptr);
  canvas->Reset();
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(canvas->GetRow(y)[x], kBlack);
  }
}

// One fill over a bitmap of a single colour. Half white over black gives (31 * 128 + 127) / 255 =
// 16 for red and blue and (63 * 128 + 127) / 255 = 32 for green, which packs to 0x8410.
struct FillCase {
  const char* name;
  std::uint16_t below;
  std::uint16_t colour;
  int mode;
  int alpha;
  std::uint16_t expected;
};

// Each channel: (above * alpha + below * (255 - alpha) + 127) / 255.
const FillCase kFillCases[] = {
    {"copy ignores alpha", kBlack, kWhite, draw_mode::Copy, 10, kWhite},
    {"blend half white over black", kBlack, kWhite, draw_mode::Blend, 128, 0x8410},
    // red 31*64/255 -> 8, blue 31*191/255 -> 23
    {"blend quarter red over blue", kBlue, kRed, draw_mode::Blend, 64, (8 << 11) | 23},
    {"blend zero leaves", kBlue, kRed, draw_mode::Blend, 0, kBlue},
    {"blend full replaces", kBlue, kRed, draw_mode::Blend, 255, kRed},
    {"alpha above 255 is clamped", kBlue, kRed, draw_mode::Blend, 300, kRed},
    {"alpha below 0 is clamped", kBlue, kRed, draw_mode::Blend, -5, kBlue},
    {"transparent fills like copy", kBlue, kRed, draw_mode::Transparent, 3, kRed},
};

// The rectangle is left, top, right, bottom, so {1, 1, 3, 2} covers just the pixels (1, 1) and (2,
// 1). The neighbours to the right, below and to the left must keep the colour from before the
// fill.
TEST(CanvasTest, FillRectMixesAsComputedByHand) {
  for (const FillCase& test : kFillCases) {
    SCOPED_TRACE(test.name);
    BitmapPtr bitmap = CanvasLibrary::Get().NewBitmap(4, 4, test.below);
    CanvasPtr canvas = CanvasLibrary::Get().NewCanvas(bitmap.get());
    canvas->FillRect({1, 1, 3, 2}, test.colour, test.mode, test.alpha);
    EXPECT_EQ(PixelAt(*bitmap, 1, 1), test.expected);
    EXPECT_EQ(PixelAt(*bitmap, 2, 1), test.expected);
    // right and bottom are exclusive
    EXPECT_EQ(PixelAt(*bitmap, 3, 1), test.below);
    EXPECT_EQ(PixelAt(*bitmap, 1, 2), test.below);
    EXPECT_EQ(PixelAt(*bitmap, 0, 1), test.below);
  }
}

// The first fill is cut to x 0 and 1 of row 2, which are the two white pixels at index 8 and 9.
// The red fills must leave no trace, neither the one outside nor the one whose edges are swapped.
TEST(CanvasTest, FillRectIsCutToTheCanvas) {
  BitmapPtr bitmap = CanvasLibrary::Get().NewBitmap(4, 3, kBlack);
  CanvasPtr canvas = CanvasLibrary::Get().NewCanvas(bitmap.get());
  canvas->FillRect({-100, 2, 2, 1000}, kWhite, draw_mode::Copy, 255);
  canvas->FillRect({10, 0, 20, 3}, kRed, draw_mode::Copy, 255);  // entirely outside
  canvas->FillRect({3, 2, 1, 0}, kRed, draw_mode::Copy, 255);    // inverted
  // The width, right minus left, does not fit in 32 bits here, so the edges have to be cut before
  // anything is subtracted. What remains is the whole of row 0.
  canvas->FillRect({INT32_MIN, INT32_MIN, INT32_MAX, 1}, kBlue, draw_mode::Copy, 255);
  const std::vector<std::uint16_t> expected{kBlue,  kBlue,  kBlue,  kBlue,  kBlack, kBlack,
                                            kBlack, kBlack, kWhite, kWhite, kBlack, kBlack};
  EXPECT_EQ(std::vector<std::uint16_t>(bitmap->GetPixels(), bitmap->GetPixels() + 12), expected);
}

// A 4x4 bitmap whose pixel (x, y) holds 10 * y + x + 1.
BitmapPtr Numbered() {
  // Row and column can be read off a value: 23 is row 2, column 2, because 10 * 2 + 2 + 1 = 23. A
  // misplaced pixel in a failed comparison thus tells where it came from.
  BitmapPtr bitmap = CanvasLibrary::Get().NewBitmap(4, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x)
      bitmap->GetPixels()[y * 4 + x] = static_cast<std::uint16_t>(10 * y + x + 1);
  }
  return bitmap;
}

// Reads width times height pixels in one go, which relies on rows lying next to each other without
// padding.
std::vector<std::uint16_t> Pixels(IBitmap& bitmap) {
  return {bitmap.GetPixels(), bitmap.GetPixels() + bitmap.GetWidth() * bitmap.GetHeight()};
}

// A copy from the numbered 4x4 picture into a black 3x3 target. Cutting one rectangle must move
// the other along with it: a 3x3 block aimed at (-1, -1) loses its first row and column, so the
// target starts at (0, 0) with source pixel (1, 1), which is 12.
struct CopyCase {
  const char* name;
  int x, y, width, height, sourceX, sourceY;
  bool copied;
  std::vector<std::uint16_t> expected;  // the 3x3 target afterwards (0 untouched)
};

// With a source x of -2 and a width of 3, two columns are missing, so the one pixel left lands at
// target x 2 and not at 0. In the last case x plus width exceeds 32 bits and must still count as
// outside.
const CopyCase kCopyCases[] = {
    {"inside", 0, 0, 2, 2, 1, 1, true, {12, 13, 0, 22, 23, 0, 0, 0, 0}},
    {"target left and top cut", -1, -1, 3, 3, 0, 0, true, {12, 13, 0, 22, 23, 0, 0, 0, 0}},
    {"target right and bottom cut", 2, 1, 5, 5, 0, 0, true, {0, 0, 0, 0, 0, 1, 0, 0, 11}},
    {"source left cut", 0, 0, 3, 1, -2, 0, true, {0, 0, 1, 0, 0, 0, 0, 0, 0}},
    {"source right and bottom cut", 0, 0, 9, 9, 2, 2, true, {23, 24, 0, 33, 34, 0, 0, 0, 0}},
    {"nothing left", 3, 0, 2, 2, 0, 0, false, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"source outside", 0, 0, 2, 2, 4, 0, false, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"empty size", 0, 0, 0, 5, 0, 0, false, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"no overflow at the extremes",
     INT32_MAX,
     0,
     INT32_MAX,
     1,
     0,
     0,
     false,
     {0, 0, 0, 0, 0, 0, 0, 0, 0}},
};

// The result tells whether anything was left to copy after cutting. The target is compared as a
// whole, so stray writes next to the block are caught too.
TEST(BitmapTest, CopyRectCutsBothRectanglesToTheirSurfaces) {
  BitmapPtr source = Numbered();
  for (const CopyCase& test : kCopyCases) {
    SCOPED_TRACE(test.name);
    BitmapPtr target = CanvasLibrary::Get().NewBitmap(3, 3, 0);
    EXPECT_EQ(target->CopyRect(test.x, test.y, test.width, test.height, source.get(), test.sourceX,
                               test.sourceY, 0),
              test.copied);
    EXPECT_EQ(Pixels(*target), test.expected);
  }
}

// A canvas stands for its attached bitmap as a source: pixels (2, 3) and (3, 3) are 33 and 34. A
// canvas without a bitmap, a null source and a target without pixels are refused.
TEST(BitmapTest, CopyRectTakesACanvasAsSourceAndRefusesMissingOnes) {
  BitmapPtr picture = Numbered();
  CanvasPtr canvas = CanvasLibrary::Get().NewCanvas(picture.get());
  BitmapPtr target = CanvasLibrary::Get().NewBitmap(2, 1, 0);
  EXPECT_TRUE(target->CopyRect(0, 0, 2, 1, canvas.get(), 2, 3, 0));
  EXPECT_EQ(Pixels(*target), (std::vector<std::uint16_t>{33, 34}));

  CanvasPtr bare = CanvasLibrary::Get().NewCanvas(nullptr);
  EXPECT_FALSE(target->CopyRect(0, 0, 2, 1, bare.get(), 0, 0, 0));
  EXPECT_FALSE(target->CopyRect(0, 0, 2, 1, nullptr, 0, 0, 0));
  BitmapPtr empty = CanvasLibrary::Get().NewBitmap();
  EXPECT_FALSE(empty->CopyRect(0, 0, 2, 1, picture.get(), 0, 0, 0));
  // The refused copies must not have touched the target.
  EXPECT_EQ(Pixels(*target), (std::vector<std::uint16_t>{33, 34}));
}

// Rows must be taken in an order that reads them before they are overwritten. Going from the top
// here would copy the new row 1 onward and give 21, 11, 1, 2 as row 2, where 21, 11, 12, 13 is
// right.
TEST(BitmapTest, CopyRectWithinOneBitmapHandlesOverlap) {
  BitmapPtr bitmap = Numbered();
  // Down and right by one: every row and column must come from the original picture.
  EXPECT_TRUE(bitmap->CopyRect(1, 1, 3, 3, bitmap.get(), 0, 0, 0));
  EXPECT_EQ(Pixels(*bitmap),
            (std::vector<std::uint16_t>{1, 2, 3, 4, 11, 1, 2, 3, 21, 11, 12, 13, 31, 21, 22, 23}));
  // Up and left needs the opposite order: starting from the bottom would put 33, 34, 24 into row 1
  // in place of 22, 23, 24.
  bitmap = Numbered();
  EXPECT_TRUE(bitmap->CopyRect(0, 0, 3, 3, bitmap.get(), 1, 1, 0));
  EXPECT_EQ(Pixels(*bitmap), (std::vector<std::uint16_t>{12, 13, 14, 4, 22, 23, 24, 14, 32, 33, 34,
                                                         24, 31, 32, 33, 34}));
}

// The sprite is one key pixel and one red pixel. It is drawn at (1, 1) through the bitmap's own
// DrawTo and at (-1, 0) through the canvas, where the key pixel falls outside and red lands on (0,
// 0).
TEST(CanvasTest, DrawBitmapModeFourSkipsTheColourKeyAndModeZeroDoesNot) {
  BitmapPtr sprite = CanvasLibrary::Get().NewBitmap(2, 1, kColourKey);
  sprite->GetPixels()[1] = kRed;
  for (const int mode : {draw_mode::Transparent, draw_mode::Copy}) {
    BitmapPtr back = CanvasLibrary::Get().NewBitmap(3, 2, kBlue);
    CanvasPtr canvas = CanvasLibrary::Get().NewCanvas(back.get());
    sprite->DrawTo(canvas.get(), 1, 1, mode);
    canvas->DrawBitmap(-1, 0, sprite.get(), mode);  // half outside
    // The key pixel at (1, 1) lets the blue through when transparent and is written as it is by a
    // plain copy.
    const std::uint16_t hole = mode == draw_mode::Transparent ? kBlue : kColourKey;
    EXPECT_EQ(Pixels(*back), (std::vector<std::uint16_t>{kRed, kBlue, kBlue, kBlue, hole, kRed}))
        << "mode " << mode;
  }
}

// Over black, opacity 0 leaves black, 128 turns white into 0x8410 by the same rounding as a
// blended fill, and 255 gives pure red.
TEST(CanvasTest, DrawBitmapModeFourMixesByTheAlphaChannel) {
  BitmapPtr sprite = CanvasLibrary::Get().NewBitmap();
  const std::string tga = graphics_test::TgaFile(
      3, 1, 32, {{255, 255, 255, 0}, {255, 255, 255, 128}, {255, 0, 0, 255}});
  ASSERT_TRUE(sprite->LoadFromMemory(tga.data(), static_cast<std::uint32_t>(tga.size())));
  ASSERT_NE(sprite->GetAlpha(), nullptr);
  BitmapPtr back = CanvasLibrary::Get().NewBitmap(3, 1, kBlack);
  CanvasPtr canvas = CanvasLibrary::Get().NewCanvas(back.get());
  canvas->DrawBitmap(0, 0, sprite.get(), draw_mode::Transparent);
  EXPECT_EQ(Pixels(*back), (std::vector<std::uint16_t>{kBlack, 0x8410, kRed}));
  // Copied into a bitmap with an alpha channel, a plain copy brings the opacity along.
  BitmapPtr second = CanvasLibrary::Get().NewBitmap();
  ASSERT_TRUE(second->LoadFromMemory(tga.data(), static_cast<std::uint32_t>(tga.size())));
  // The source has no alpha channel, so its pixels count as opaque: the first opacity goes from 0
  // to 255 together with the red from (2, 0).
  EXPECT_TRUE(second->CopyRect(0, 0, 1, 1, back.get(), 2, 0, 0));
  EXPECT_EQ(second->GetAlpha()[0], 255);
  EXPECT_EQ(second->GetPixels()[0], kRed);
}

TEST(CanvasTest, BltToDCPresentsTheSourceBlockCutToTheCanvas) {
  // The static keeps the registration to one per process, even when the test is repeated in the
  // same run.
  static const bool registered = [] {
    plat::WindowClass plain{"GraphicsTestWindow", &plat::DefaultWindowProcedure, nullptr, 0};
    return plat::RegisterWindowClass(plain);
  }();
  ASSERT_TRUE(registered);
  const plat::WindowHandle window =
      plat::CreateTopLevelWindow("GraphicsTestWindow", "t", plat::style::Popup, 0, 0, 6, 4,
                                 nullptr);
  ASSERT_NE(window, nullptr);
  const plat::DeviceContextHandle context = plat::GetWindowDeviceContext(window);

  BitmapPtr picture = Numbered();
  CanvasPtr canvas = CanvasLibrary::Get().NewCanvas(picture.get());
  // Source (-1, -1) to (2, 2): only (0, 0) to (2, 2) exists and lands one pixel further on.
  EXPECT_TRUE(canvas->BltToDC(context, 3, 1, -1, -1, 3, 3));
  // Source column 4 is just past a canvas four wide, so nothing is left to show.
  EXPECT_FALSE(canvas->BltToDC(context, 0, 0, 4, 0, 2, 2));
  plat::WindowPicture shown;
  ASSERT_TRUE(plat::ReadWindowPicture(window, shown));
  ASSERT_EQ(shown.width, 6);
  // The picture is read as rows of six pixels, which is why the width is asserted first. Source
  // (0, 0) belongs at window pixel (4, 2), index 16, and (3, 1) stays untouched because source
  // (-1, -1) does not exist.
  EXPECT_EQ(shown.pixels[2 * 6 + 4], 1);
  EXPECT_EQ(shown.pixels[2 * 6 + 5], 2);
  EXPECT_EQ(shown.pixels[3 * 6 + 4], 11);
  EXPECT_EQ(shown.pixels[1 * 6 + 3], 0);
  plat::ReleaseDeviceContext(window, context);
  plat::DestroyWindow(window);
}

}  // namespace
