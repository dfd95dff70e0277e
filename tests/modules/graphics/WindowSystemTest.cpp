/*
 * Exercises the process-wide desktop with its windows, tooltip and cursor, and the image loader.
 * The desktop tests hand it canvases over blue bitmaps, register windows that live on the test's
 * own stack, call DrawWindows and probe single pixels to learn what was painted where. Since the
 * desktop object outlives each test, its fixture puts the shared settings back afterwards. The
 * loader test writes small picture files into a test directory and checks caching, refusals and
 * drawing onto a canvas.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

#include "interfaces/Canvas.h"
#include "interfaces/WindowSystem.h"
#include "tests/modules/graphics/GraphicsFixtures.h"
#include "tests/support/TestDirectory.h"

namespace {

using graphics_test::BitmapPtr;
using graphics_test::CanvasLibrary;
using graphics_test::CanvasPtr;
using graphics_test::PixelAt;
using velmora::test::TestDirectory;

const std::uint16_t kBlue = 0x001F;

// The desktop is one per process: every test leaves it as it found it.
class DesktopTest : public ::testing::Test {
 protected:
  // Runs after the test body has returned, also after a failed ASSERT, when the canvases held by
  // its locals are gone; the desktop must not keep pointing at them. The tooltip is hidden again
  // because its own test expects to find it invisible.
  void TearDown() override {
    desktop->SetCanvas(nullptr);
    desktop->SetChatCanvas(nullptr);
    desktop->SetIndependentStyle(false);
    desktop->SetInIndependentChat(false);
    desktop->GetSysToolTip()->Show(false);
  }

  XDesktop* desktop = XDesktop::GetInstance();
};

TEST_F(DesktopTest, WindowsAreFoundByIdUntilRemovedOrDestroyed) {
  XWindow chat(451, {16, 382, 267, 545}, "chat");
  XWindow system(474, {16, 216, 267, 384}, "system");
  EXPECT_FALSE(desktop->AddWindow(nullptr));
  EXPECT_TRUE(desktop->AddWindow(&chat));
  EXPECT_TRUE(desktop->AddWindow(&system));
  EXPECT_EQ(desktop->GetWindowByID(451), &chat);
  EXPECT_EQ(desktop->GetWindowByID(474), &system);
  EXPECT_EQ(desktop->GetWindowByID(999), nullptr);

  // A trait change the way the chat window host does it: remove, set, add.
  EXPECT_TRUE(desktop->RemoveWindow(&chat));
  // A second removal reports false, since the window is no longer registered.
  EXPECT_FALSE(desktop->RemoveWindow(&chat));
  EXPECT_EQ(desktop->GetWindowByID(451), nullptr);
  chat.SetWndTraits(XWindow::kTraitChatArea, true);
  EXPECT_TRUE(desktop->AddWindow(&chat));
  EXPECT_EQ(desktop->GetWindowByID(451), &chat);

  {
    // Nothing removes this window by hand. Leaving the block destroys it, and the lookup after the
    // block shows that destruction also takes it off the desktop, so no pointer to a dead stack
    // object stays behind.
    XWindow shortLived(7, {0, 0, 1, 1}, nullptr);
    desktop->AddWindow(&shortLived);
    EXPECT_EQ(desktop->GetWindowByID(7), &shortLived);
  }
  EXPECT_EQ(desktop->GetWindowByID(7), nullptr);
  desktop->RemoveWindow(&chat);
  desktop->RemoveWindow(&system);
}

TEST_F(DesktopTest, WindowPropertiesAreStored) {
  // The four numbers are left, top, right and bottom edges, not a position and a size.
  XWindow window(501, {1, 2, 3, 4}, "laba");
  plat::Rect rect;
  window.GetRect(rect);
  EXPECT_EQ(rect.left, 1);
  EXPECT_EQ(rect.bottom, 4);
  window.SetRect({10, 20, 30, 40});
  window.GetRect(rect);
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.right, 30);
  // A new window is hidden until Show(true) is called; a window that is only added does not
  // appear.
  EXPECT_EQ(window.IsVisible(), 0);
  window.Show(true);
  EXPECT_NE(window.IsVisible(), 0);
  window.SetAlpha(128);
  EXPECT_EQ(window.GetAlpha(), 128);
  // Opacity is clamped to 0..255 and not wrapped: 300 becomes 255 and -1 becomes 0.
  window.SetAlpha(300);
  EXPECT_EQ(window.GetAlpha(), 255);
  window.SetAlpha(-1);
  EXPECT_EQ(window.GetAlpha(), 0);
  // The mask names the bits to change and leaves the others alone: 0x401 sets 0x400 and 0x001, and
  // clearing 0x400 leaves 0x001.
  window.SetWndTraits(0x401, true);
  window.SetWndTraits(0x400, false);
  EXPECT_EQ(window.GetWndTraits(), 0x001u);
  EXPECT_STREQ(window.GetTitle(), "laba");
}

TEST_F(DesktopTest, DrawWindowsPaintsVisibleWindowsInOrderIntoTheCanvas) {
  BitmapPtr bitmap = CanvasLibrary::Get().NewBitmap(40, 40, kBlue);
  CanvasPtr canvas = CanvasLibrary::Get().NewCanvas(bitmap.get());
  desktop->SetCanvas(canvas.get());
  EXPECT_EQ(desktop->GetCanvas(), canvas.get());
  // lower and upper share the square from 10 to 20 on both axes. The pixel (10, 15) is in the left
  // edge of upper and in the interior of lower, so its colour tells which of the two was painted
  // last.
  XWindow lower(1, {0, 0, 20, 20}, "");
  XWindow upper(2, {10, 10, 30, 30}, "");
  XWindow hidden(3, {32, 32, 40, 40}, "");
  lower.Show(true);
  upper.Show(true);
  desktop->AddWindow(&lower);
  desktop->AddWindow(&upper);
  desktop->AddWindow(&hidden);
  desktop->DrawWindows();

  // Both colours are sampled from the lower window where nothing overlaps it. The three checks
  // that follow make sure they differ from the ground and from each other, or the later
  // comparisons would prove nothing.
  const std::uint16_t border = PixelAt(*bitmap, 0, 0);
  const std::uint16_t background = PixelAt(*bitmap, 5, 5);
  EXPECT_NE(border, kBlue);
  EXPECT_NE(background, kBlue);
  EXPECT_NE(border, background);
  EXPECT_EQ(PixelAt(*bitmap, 10, 15), border);  // the upper window's left edge is on top
  EXPECT_EQ(PixelAt(*bitmap, 35, 35), kBlue);   // hidden
  EXPECT_EQ(PixelAt(*bitmap, 25, 5), kBlue);    // outside every window

  // Adding a window again brings it to the top.
  desktop->AddWindow(&lower);
  desktop->DrawWindows();
  // The interior of lower now hides the edge of upper. Equality with the colour sampled over plain
  // blue also shows that a window of default opacity lets nothing through.
  EXPECT_EQ(PixelAt(*bitmap, 10, 15), background);

  // At opacity 0 only the border covers what lies below.
  std::fill_n(bitmap->GetPixels(), 40 * 40, kBlue);
  lower.SetAlpha(0);
  upper.Show(false);
  desktop->DrawWindows();
  EXPECT_EQ(PixelAt(*bitmap, 5, 5), kBlue);
  EXPECT_EQ(PixelAt(*bitmap, 0, 5), border);
}

TEST_F(DesktopTest, ChatAreaWindowsGoToTheChatCanvasInTheIndependentStyle) {
  BitmapPtr gameBitmap = CanvasLibrary::Get().NewBitmap(20, 20, kBlue);
  BitmapPtr chatBitmap = CanvasLibrary::Get().NewBitmap(20, 20, kBlue);
  CanvasPtr game = CanvasLibrary::Get().NewCanvas(gameBitmap.get());
  CanvasPtr chat = CanvasLibrary::Get().NewCanvas(chatBitmap.get());
  desktop->SetCanvas(game.get());
  desktop->SetChatCanvas(chat.get());
  XWindow window(472, {0, 0, 10, 10}, "");
  window.Show(true);
  window.SetWndTraits(XWindow::kTraitChatArea, true);
  desktop->AddWindow(&window);

  // Resets both bitmaps, draws once and returns whether the game canvas and the chat canvas were
  // painted, in that order. The probe (5, 5) is in the interior of the 10 by 10 window.
  const auto drawnInto = [&]() {
    std::fill_n(gameBitmap->GetPixels(), 400, kBlue);
    std::fill_n(chatBitmap->GetPixels(), 400, kBlue);
    desktop->DrawWindows();
    return std::make_pair(PixelAt(*gameBitmap, 5, 5) != kBlue, PixelAt(*chatBitmap, 5, 5) != kBlue);
  };
  // The trait alone moves nothing: with the independent style off, a chat window is still painted
  // on the game canvas.
  EXPECT_EQ(drawnInto(), std::make_pair(true, false));
  desktop->SetIndependentStyle(true);
  EXPECT_TRUE(desktop->IsIndependentStyle());
  EXPECT_EQ(drawnInto(), std::make_pair(false, true));
  // The window stays registered while its trait changes; the next DrawWindows already goes by the
  // new value.
  window.SetWndTraits(XWindow::kTraitChatArea, false);
  EXPECT_EQ(drawnInto(), std::make_pair(true, false));
  desktop->RemoveWindow(&window);
}

TEST_F(DesktopTest, TheSystemTooltipIsAHiddenWindowOfItsOwn) {
  XWindow* toolTip = desktop->GetSysToolTip();
  ASSERT_NE(toolTip, nullptr);
  EXPECT_EQ(toolTip->IsVisible(), 0);
  // The tooltip cannot be looked up by its id, though DrawWindows paints it once it is shown.
  EXPECT_EQ(desktop->GetWindowByID(toolTip->GetID()), nullptr);
  BitmapPtr bitmap = CanvasLibrary::Get().NewBitmap(200, 40, kBlue);
  CanvasPtr canvas = CanvasLibrary::Get().NewCanvas(bitmap.get());
  desktop->SetCanvas(canvas.get());
  // This rectangle contains the probe (30, 15), so only visibility decides between the two draws
  // that follow.
  toolTip->SetRect({20, 5, 60, 25});
  desktop->DrawWindows();
  EXPECT_EQ(PixelAt(*bitmap, 30, 15), kBlue);
  toolTip->Show(true);
  desktop->DrawWindows();
  EXPECT_NE(PixelAt(*bitmap, 30, 15), kBlue);

  desktop->SetInIndependentChat(true);
  EXPECT_TRUE(desktop->IsInIndependentChat());
}

TEST_F(DesktopTest, TheCursorRectangleTheHostComputesCoversTheDrawnImage) {
  XCursor* cursor = desktop->GetCurrentCursor();
  ASSERT_NE(cursor, nullptr);
  IBitmap* image = cursor->GetImage();
  ASSERT_NE(image, nullptr);
  const int w = image->GetWidth();
  const int h = image->GetHeight();
  EXPECT_LT(w, 99);
  EXPECT_LT(h, 99);

  const int mouseX = 50;
  const int mouseY = 40;
  cursor->SetPosition(mouseX, mouseY);
  plat::Rect rect;
  cursor->GetRect(rect);
  // Only left and top of the cursor's rectangle are used; right and bottom are derived again. The
  // result is the image size plus one pixel on each side: a width of 12 would give a rectangle 14
  // wide.
  rect.left -= w / 2 + 1;
  rect.top -= h / 2 + 1;
  rect.right = rect.left + w + 2;
  rect.bottom = rect.top + h + 2;
  WndPoint hotSpot;
  // The hot spot comes back both through the argument and as the return value, and the two must
  // agree.
  const WndPoint returned = cursor->GetHotSpot(hotSpot);
  EXPECT_EQ(returned.x, hotSpot.x);
  // Both opposite edges move by the same amount, so the rectangle shifts by the hot spot and keeps
  // its size.
  rect.left -= hotSpot.x;
  rect.right -= hotSpot.x;
  rect.top -= hotSpot.y;
  rect.bottom -= hotSpot.y;

  BitmapPtr bitmap = CanvasLibrary::Get().NewBitmap(100, 100, kBlue);
  CanvasPtr canvas = CanvasLibrary::Get().NewCanvas(bitmap.get());
  // No position is passed here: the cursor draws where SetPosition put it, so that call has to
  // come first.
  cursor->DrawOn(canvas.get());
  int drawn = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      if (PixelAt(*bitmap, x, y) == kBlue) continue;
      ++drawn;
      EXPECT_TRUE(x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom)
          << x << "," << y;
    }
  }
  // Without this count a cursor that paints nothing would pass the loop above.
  EXPECT_GT(drawn, 20);
  // The arrow's tip is the mouse position; its transparent corner shows what lies below.
  EXPECT_EQ(PixelAt(*bitmap, mouseX, mouseY), 0x0000);
  EXPECT_EQ(PixelAt(*bitmap, mouseX + w - 1, mouseY), kBlue);

  desktop->SetCurrentCursor(nullptr);
  EXPECT_EQ(desktop->GetCurrentCursor(), nullptr);
  // The current cursor is shared by the whole process and TearDown does not restore it, so it is
  // put back here.
  desktop->SetCurrentCursor(cursor);
}

TEST(ImageLoaderTest, LoadsBmpAndTgaFilesOnceAndRefusesOthers) {
  TestDirectory directory(true);
  // An opaque red pixel and a blue one with alpha 0. The 24-bit BMP has no room for alpha; the
  // 32-bit TGA carries it.
  const std::vector<graphics_test::Rgba> pixels{{255, 0, 0, 255}, {0, 0, 255, 0}};
  directory.Write("Data/Pic/Chat/ChatBk.bmp", graphics_test::BmpFile(2, 1, 24, pixels));
  directory.Write("Data/Pic/Cursor/Hand.tga", graphics_test::TgaFile(2, 1, 32, pixels, true));
  directory.Write("Data/Pic/broken.tga", "not a picture at all");

  CImageLoader* loader = CImageLoader::GetInstance();
  IBitmap* background = loader->LoadImageA("Data\\Pic\\Chat\\ChatBk.bmp");
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->GetWidth(), 2);
  // Pure red in 5-6-5 layout: the upper five bits set, all others clear.
  EXPECT_EQ(background->GetPixels()[0], 0xF800);
  // The same pointer comes back for a differently cased name, so the picture is kept once and the
  // lookup ignores case.
  EXPECT_EQ(loader->LoadImageA("data\\PIC\\chat\\chatbk.BMP"), background);

  IBitmap* hand = loader->LoadImageA((directory.PathText() + "/Data/Pic/Cursor/Hand.tga").c_str());
  ASSERT_NE(hand, nullptr);
  ASSERT_NE(hand->GetAlpha(), nullptr);
  // A loaded picture draws onto a canvas of Canvas.dll like one of its own bitmaps.
  BitmapPtr bitmap = CanvasLibrary::Get().NewBitmap(2, 1, 0x07E0);
  CanvasPtr canvas = CanvasLibrary::Get().NewCanvas(bitmap.get());
  canvas->DrawBitmap(0, 0, hand, draw_mode::Transparent);
  // The red pixel has alpha 255 and covers the green ground; the second has alpha 0 and leaves
  // 0x07E0 standing.
  EXPECT_EQ(PixelAt(*bitmap, 0, 0), 0xF800);
  EXPECT_EQ(PixelAt(*bitmap, 1, 0), 0x07E0);

  EXPECT_EQ(loader->LoadImageA("Data\\Pic\\broken.tga"), nullptr);
  EXPECT_EQ(loader->LoadImageA(nullptr), nullptr);
  EXPECT_EQ(loader->LoadImageA("Data\\Pic\\missing.bmp"), nullptr);
  // A failure is not remembered: the file may appear later.
  directory.Write("Data/Pic/missing.bmp", graphics_test::BmpFile(2, 1, 24, pixels));
  EXPECT_NE(loader->LoadImageA("Data\\Pic\\missing.bmp"), nullptr);
}

}  // namespace
