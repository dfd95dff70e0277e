/*
 * Checks where the game's own cursor may stand, which rectangle it dirties and how the drawer
 * repaints it between frames. The first two parts are tables for ClampToGameArea and
 * CursorRectangle. The rest runs CCursorDrawer on a canvas in memory: DrawFrame plays the frame
 * step, ThreadPass is called directly in place of a running thread, and the test reads back both
 * pixels and recorded copies to the window. The drawer also depends on global flags, which SetUp
 * turns on for each test.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <cstdint>
#include <string>
#include <vector>

#include "host/Global.h"
#include "interfaces/Canvas.h"
#include "interfaces/WindowSystem.h"
#include "modules/Canvas/BitmapObject.h"
#include "modules/Canvas/CanvasObject.h"
#include "platform/Files.h"
#include "shell/CursorDrawer.h"
#include "shell/ProcessState.h"
#include "shell/WindowProcedure.h"

namespace {

struct ClampCase {
  const char* name;
  plat::Point mouse;
  GameArea area;
  plat::Point clamped;
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const ClampCase& value, std::ostream* out) { *out << value.name; }

class ClampTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ClampTest, KeepsTheMouseInsideTheGameArea) {
  const plat::Point clamped = ClampToGameArea(GetParam().mouse, GetParam().area);
  EXPECT_EQ(clamped.x, GetParam().clamped.x);
  EXPECT_EQ(clamped.y, GetParam().clamped.y);
}

// The far corner itself is allowed: (800, 600) stays as it is, and only larger values are pulled
// back.
INSTANTIATE_TEST_SUITE_P(
    Positions, ClampTest,
    ::testing::Values(ClampCase{"Negative", {-7, -1}, {800, 600}, {0, 0}},
                      ClampCase{"Zero", {0, 0}, {800, 600}, {0, 0}},
                      ClampCase{"One", {1, 1}, {800, 600}, {1, 1}},
                      ClampCase{"AtTheFarCorner", {800, 600}, {800, 600}, {800, 600}},
                      ClampCase{"PastTheFarCorner", {1300, 601}, {800, 600}, {800, 600}},
                      ClampCase{"InsideTheLargeArea", {1000, 700}, {1024, 768}, {1000, 700}},
                      ClampCase{"PastTheLargeArea", {1025, 769}, {1024, 768}, {1024, 768}}),
    [](const auto& info) { return std::string(info.param.name); });

// A cursor whose image size and hot spot the test chooses.
class TestCursor final : public XCursor {
 public:
  TestCursor(int width, int height, WndPoint hotSpot, std::uint16_t colour) {
    m_image.Create(width, height);
    std::uint16_t* pixels = m_image.GetPixels();
    // Filled as one run of width * height pixels, which relies on rows following each other
    // without padding.
    for (int i = 0; i < width * height; ++i) pixels[i] = colour;
    SetImage(&m_image, hotSpot);
  }

 private:
  CBitmap m_image;
};

struct RectangleCase {
  const char* name;
  plat::Point position;
  WndPoint hotSpot;
  plat::Rect rect;
};

void PrintTo(const RectangleCase& value, std::ostream* out) { *out << value.name; }

class CursorRectangleTest : public ::testing::TestWithParam<RectangleCase> {};

// The image is centred on the mouse, shifted against the hot spot and widened by one pixel on each
// side. For the 20x16 cursor at (100, 100) with hot spot (3, -2), left is 100 - 10 - 3 - 1 = 86
// and top is 100 - 8 + 2 - 1 = 93; right and bottom follow at 86 + 22 = 108 and 93 + 18 = 111. The
// result is then cut to the area.
TEST_P(CursorRectangleTest, CoversTheImageWithAMarginMovedByTheHotSpotAndCut) {
  TestCursor cursor(20, 16, GetParam().hotSpot, 0);
  const plat::Rect rect = CursorRectangle(cursor, GetParam().position, {800, 600});
  EXPECT_EQ(rect.left, GetParam().rect.left);
  EXPECT_EQ(rect.top, GetParam().rect.top);
  EXPECT_EQ(rect.right, GetParam().rect.right);
  EXPECT_EQ(rect.bottom, GetParam().rect.bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Cursors, CursorRectangleTest,
    ::testing::Values(RectangleCase{"Centred", {100, 100}, {0, 0}, {89, 91, 111, 109}},
                      RectangleCase{"HotSpot", {100, 100}, {3, -2}, {86, 93, 108, 111}},
                      // The image's top-left pixel under the mouse.
                      RectangleCase{"TopLeftUnderTheMouse", {100, 100}, {-10, -8}, {99, 99, 121, 117}},
                      RectangleCase{"CutAtTheOrigin", {0, 0}, {-10, -8}, {0, 0, 21, 17}},
                      RectangleCase{"CentredNearTheOrigin", {5, 5}, {0, 0}, {0, 0, 16, 14}},
                      RectangleCase{"CutAtTheFarCorner", {800, 600}, {-10, -8}, {799, 599, 800, 600}}),
    [](const auto& info) { return std::string(info.param.name); });

// A canvas whose copies to the window are recorded; drawing goes to a real canvas.
class RecordingCanvas final : public ICanvas {
 public:
  struct Blt {
    int x, y, sourceX, sourceY, width, height;
  };

  explicit RecordingCanvas(IBitmap* bitmap) { m_canvas.SetBitmap(bitmap); }

  int GetWidth() override { return m_canvas.GetWidth(); }
  int GetHeight() override { return m_canvas.GetHeight(); }
  void DrawText(int x, int y, const char* text, std::uint16_t colour) override {
    m_canvas.DrawText(x, y, text, colour);
  }
  void DrawBitmap(int x, int y, IBitmap* bitmap, int mode) override {
    m_canvas.DrawBitmap(x, y, bitmap, mode);
  }
  void FillRect(const plat::Rect& rect, std::uint16_t colour, int mode, int alpha) override {
    m_canvas.FillRect(rect, colour, mode, alpha);
  }
  std::uint16_t* GetRow(int y) override { return m_canvas.GetRow(y); }
  // Frees nothing, because the fixture owns the canvas as a member.
  void Release() override {}
  void SetBitmap(IBitmap* bitmap) override { m_canvas.SetBitmap(bitmap); }
  IBitmap* GetBitmap() override { return m_canvas.GetBitmap(); }
  // Only notes the rectangles and reports success. The device context is ignored, so the tests
  // need no window.
  bool BltToDC(plat::DeviceContextHandle, int x, int y, int sourceX, int sourceY, int width,
               int height) override {
    blts.push_back({x, y, sourceX, sourceY, width, height});
    return true;
  }
  void Reset() override { m_canvas.Reset(); }

  std::vector<Blt> blts;

 private:
  CCanvas m_canvas;
};

constexpr std::uint16_t kBackground = Rgb565(0, 128, 0);
constexpr std::uint16_t kCursorColour = Rgb565(255, 255, 255);

// The cursor drawer between frames: an 800x600 frame, a 10x10 cursor whose top-left pixel is
// under the mouse, and a mouse the test moves.
class CursorThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The save buffer comes from Canvas.dll of the install tree.
    ASSERT_TRUE(plat::SetCurrentDir(VELMORA_BIN_DIR));
    g.m_nClientType = 1;
    // ThreadPass draws only while both flags are set, and they outlast a test, so they are set
    // anew each time.
    g_bCursorThreadRun = 1;
    g_bAppActive = 1;
    m_picture.Create(800, 600);
    m_canvas.FillRect({0, 0, 800, 600}, kBackground, draw_mode::Copy, 255);
    XDesktop::GetInstance()->SetCurrentCursor(&m_cursor);
    ASSERT_TRUE(drawer.Create(nullptr));
    // The lambda reads the member on each call, so a test moves the mouse by assigning to it.
    drawer.SetMouseSource([this] { return mouse; });
  }

  void TearDown() override {
    // The cursor, and the drawer that a test may have hooked into g, die with the fixture. The
    // globals must let go of them here or they would point at dead objects.
    drawer.Release();
    XDesktop::GetInstance()->SetCurrentCursor(nullptr);
    g.SetScreenUpdateTarget(nullptr);
  }

  // What the frame step does with a drawn frame.
  void DrawFrame() {
    // The cursor is drawn into the picture before Present copies it, so the frame reaches the
    // window with the cursor already on it.
    drawer.MarkFrameSeen();
    drawer.SetCanvas(&m_canvas);
    drawer.DrawInFrame(&m_canvas);
    drawer.Present(&m_canvas);
  }

  std::uint16_t Pixel(int x, int y) { return m_canvas.GetRow(y)[x]; }

  // The hot spot of -5 cancels the centring of a 10 pixel image, which puts its top-left pixel
  // exactly under the mouse.
  TestCursor m_cursor{10, 10, {-5, -5}, kCursorColour};
  CBitmap m_picture;
  RecordingCanvas m_canvas{&m_picture};
  CCursorDrawer drawer;
  plat::Point mouse{100, 100};
};

TEST_F(CursorThreadTest, NothingIsDrawnBeforeTheFirstFrame) {
  mouse = {200, 200};
  // The drawer has a canvas here but has not been told of a frame, and that alone must keep it
  // still.
  drawer.SetCanvas(&m_canvas);
  drawer.ThreadPass();
  EXPECT_TRUE(m_canvas.blts.empty());
  EXPECT_EQ(Pixel(200, 200), kBackground);
}

TEST_F(CursorThreadTest, AMovedCursorIsRedrawnAndOnlyTheUnionOfBothPlacesIsPresented) {
  DrawFrame();
  ASSERT_EQ(m_canvas.blts.size(), 1u);
  EXPECT_EQ(m_canvas.blts[0].width, 800);
  EXPECT_EQ(m_canvas.blts[0].height, 600);
  EXPECT_EQ(Pixel(100, 100), kCursorColour);
  drawer.ThreadPass();  // the thread's first pass draws where the frame did

  mouse = {110, 103};
  drawer.ThreadPass();
  // One copy from the frame, one from the thread's first pass and one from the move.
  ASSERT_EQ(m_canvas.blts.size(), 3u);
  const RecordingCanvas::Blt blt = m_canvas.blts.back();
  // (99, 99)-(111, 111) united with (109, 102)-(121, 114).
  EXPECT_EQ(blt.x, 99);
  EXPECT_EQ(blt.y, 99);
  EXPECT_EQ(blt.sourceX, 99);
  EXPECT_EQ(blt.sourceY, 99);
  // From 99 to 121 is 22 wide, and from 99 to 114 is 15 high. Each place is the 10x10 image with a
  // margin of one.
  EXPECT_EQ(blt.width, 22);
  EXPECT_EQ(blt.height, 15);
  EXPECT_EQ(Pixel(100, 100), kBackground) << "the old place is restored";
  // The old cursor's last column, just outside the new place, so it must show the background
  // again.
  EXPECT_EQ(Pixel(109, 102), kBackground);
  EXPECT_EQ(Pixel(110, 103), kCursorColour);
  // The new cursor's last pixel: 110 + 9 and 103 + 9. The next one diagonally is background.
  EXPECT_EQ(Pixel(119, 112), kCursorColour);
  EXPECT_EQ(Pixel(120, 113), kBackground);

  // Back again: the pixels the cursor covered at (110, 103) come back too.
  mouse = {100, 100};
  drawer.ThreadPass();
  EXPECT_EQ(Pixel(115, 108), kBackground);
  EXPECT_EQ(Pixel(100, 100), kCursorColour);
}

TEST_F(CursorThreadTest, AMouseThatDoesNotMoveCausesNoDrawing) {
  DrawFrame();
  drawer.ThreadPass();
  // Counted after the first pass, which still draws; only later passes with an unmoved mouse must
  // be silent.
  const std::size_t blts = m_canvas.blts.size();
  drawer.ThreadPass();
  drawer.ThreadPass();
  EXPECT_EQ(m_canvas.blts.size(), blts);
}

TEST_F(CursorThreadTest, WithScreenUpdatesOffNeitherFramesNorTheCursorReachTheWindow) {
  // SetUp does not connect the global switch to the drawer, so the test does it; TearDown removes
  // it because the lambda holds this.
  g.SetScreenUpdateTarget([this](int enabled) { drawer.SetEnabled(enabled); });
  g.SetScreenUpdate(0);
  DrawFrame();
  mouse = {300, 300};
  drawer.ThreadPass();
  EXPECT_TRUE(m_canvas.blts.empty());

  g.SetScreenUpdate(1);
  drawer.ThreadPass();
  // The single copy is the pass after switching on; the frame drawn while updates were off left
  // none.
  EXPECT_EQ(m_canvas.blts.size(), 1u);
}

TEST_F(CursorThreadTest, AnInactiveGameOrAStoppedThreadDrawsNothing) {
  DrawFrame();
  const std::size_t blts = m_canvas.blts.size();
  // Each flag is cleared alone, with the other set and the mouse moved, so either one must stop
  // the drawing by itself.
  g_bAppActive = 0;
  mouse = {300, 300};
  drawer.ThreadPass();
  g_bAppActive = 1;
  g_bCursorThreadRun = 0;
  mouse = {310, 300};
  drawer.ThreadPass();
  EXPECT_EQ(m_canvas.blts.size(), blts);
  g_bCursorThreadRun = 1;
}

TEST_F(CursorThreadTest, TheCursorStopsAtTheRightEdgeOfTheGameArea) {
  mouse = {1000, 650};
  DrawFrame();
  plat::Rect placed;
  m_cursor.GetRect(placed);
  // The mouse is clamped to (800, 600), and the image's top-left goes there, so the cursor lies
  // wholly past the last visible pixel.
  EXPECT_EQ(placed.left, 800);
  EXPECT_EQ(placed.top, 600);
}

}  // namespace
