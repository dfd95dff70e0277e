/*
 * Checks regions, device contexts and window shapes by their effect: rectangle lists, point
 * lookups and pixels read back from a window. The region tests work on region handles alone. The
 * drawing tests share a fixture that builds a 12 by 10 window at (50, 60) with an uneven frame,
 * draws through a device context, then reads the whole picture back as 5-6-5 values. Expected
 * positions and colours all follow from that size, place and frame, so changing one of them means
 * recomputing the checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/DeviceContext.h"
#include "platform/Environment.h"
#include "platform/Gdi.h"
#include "platform/Window.h"

namespace {

// Found by code in this namespace but not from inside GoogleTest's templates, so rectangles are
// compared within EXPECT_TRUE rather than with EXPECT_EQ.
bool operator==(const plat::Rect& a, const plat::Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Overlapping pixels are counted once per rectangle, so the sum is the size of the union only for
// a list that also passes Disjoint. The width is widened first, which makes the product 64-bit.
std::int64_t Area(const std::vector<plat::Rect>& rects) {
  std::int64_t area = 0;
  for (const plat::Rect& r : rects) area += std::int64_t{r.right - r.left} * (r.bottom - r.top);
  return area;
}

// Compares each pair once. Edges are half-open, so touching is not overlapping: {0, 0, 10, 5} and
// {0, 5, 10, 10} pass because 5 < 5 is false.
bool Disjoint(const std::vector<plat::Rect>& rects) {
  for (std::size_t i = 0; i < rects.size(); ++i) {
    for (std::size_t j = i + 1; j < rects.size(); ++j) {
      const plat::Rect& a = rects[i];
      const plat::Rect& b = rects[j];
      if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom) return false;
    }
  }
  return true;
}

// Orders by top, then by left within a row. An empty list passes, and so do equal neighbours, so
// this says nothing about duplicates.
bool SortedTopToBottom(const std::vector<plat::Rect>& rects) {
  return std::is_sorted(rects.begin(), rects.end(), [](const plat::Rect& a, const plat::Rect& b) {
    return a.top != b.top ? a.top < b.top : a.left < b.left;
  });
}

TEST(RegionTest, OverlappingRectanglesBecomeTheirUnionWithoutOverlaps) {
  // Two squares sharing a 5 by 5 corner, a repeat of the first, and a rectangle of zero width
  // (left and right both 20).
  const plat::Rect rects[] = {{0, 0, 10, 10}, {5, 5, 15, 15}, {0, 0, 10, 10}, {20, 0, 20, 30}};
  const plat::RegionHandle region = plat::CreateRegionFromRects(rects, 4);
  ASSERT_NE(region, nullptr);
  const auto listed = plat::GetRegionRects(region);
  EXPECT_TRUE(Disjoint(listed));
  EXPECT_TRUE(SortedTopToBottom(listed));
  // 100 + 100 - 25 overlap; the empty rectangle adds nothing.
  EXPECT_EQ(Area(listed), 175);
  // (10, 2) and (12, 4) lie within the bounding box of the two squares but in neither of them, so
  // a region that kept just its bounds would fail here.
  struct Probe {
    int x, y;
    bool inside;
  };
  // Right and bottom edges lie outside, as in Windows' rectangles.
  for (const Probe probe : {Probe{0, 0, true}, Probe{9, 9, true}, Probe{14, 14, true},
                            Probe{10, 2, false}, Probe{15, 15, false}, Probe{12, 4, false},
                            Probe{-1, 0, false}, Probe{20, 5, false}}) {
    EXPECT_EQ(plat::PointInRegion(region, probe.x, probe.y), probe.inside) << probe.x << "," << probe.y;
  }
  plat::DeleteRegion(region);
  EXPECT_FALSE(plat::PointInRegion(region, 0, 0)) << "a deleted region is no region";
}

TEST(RegionTest, UnitingKeepsEveryPixelOnceAlsoForManyRowRuns) {
  // A checkerboard of 1-pixel runs, 100 rows of 50 runs: the kind of region a mask scan makes.
  std::vector<plat::Rect> runs;
  for (int y = 0; y < 100; ++y) {
    // Odd rows start at x = 1, so runs meet at corners alone and no two can be merged into a wider
    // or taller one.
    for (int x = y % 2; x < 100; x += 2) runs.push_back({x, y, x + 1, y + 1});
  }
  // 2000 runs are rows 0 to 39 and the remaining 3000 are rows 40 to 99, so the two regions share
  // no pixel.
  const plat::RegionHandle first = plat::CreateRegionFromRects(runs.data(), 2000);
  const plat::RegionHandle rest =
      plat::CreateRegionFromRects(runs.data() + 2000, static_cast<std::uint32_t>(runs.size() - 2000));
  // The target is also a source, so its old rectangles must still count in the result.
  ASSERT_TRUE(plat::UniteRegions(first, first, rest));
  const auto listed = plat::GetRegionRects(first);
  EXPECT_EQ(listed.size(), runs.size());
  EXPECT_EQ(Area(listed), 5000);
  EXPECT_TRUE(SortedTopToBottom(listed));
  // Row 99 is odd: its first run covers x = 1 and leaves x = 0 as a hole.
  EXPECT_TRUE(plat::PointInRegion(first, 1, 99));
  EXPECT_FALSE(plat::PointInRegion(first, 0, 99));

  // Uniting with an overlapping rectangle fills the holes and nothing more.
  const plat::RegionHandle block = plat::CreateRectRegion({0, 0, 100, 50});
  ASSERT_TRUE(plat::UniteRegions(first, first, block));
  const auto filled = plat::GetRegionRects(first);
  EXPECT_TRUE(Disjoint(filled));
  // The block has 100 * 50 = 5000 pixels, half of them already set by the checkerboard, so 2500
  // are new.
  EXPECT_EQ(Area(filled), 5000 + 2500);
  for (const plat::RegionHandle region : {first, rest, block}) plat::DeleteRegion(region);
}

class DrawingTest : public ::testing::Test {
 protected:
  // 12x10 with the client area inset 2, 3, 1, 1: client (2, 3) to (11, 9).
  static plat::LResult FramedProcedure(plat::WindowHandle window, std::uint32_t id,
                                       plat::WParam wParam, plat::LParam lParam) {
    if (id == plat::msg::NcCalcSize) {
      // lParam carries a pointer to the rectangle, which is changed in place. The insets are
      // relative to its edges, leaving 12 - 2 - 1 = 9 by 10 - 3 - 1 = 6 for the client area.
      auto* rect = reinterpret_cast<plat::Rect*>(lParam);
      *rect = plat::Rect{rect->left + 2, rect->top + 3, rect->right - 1, rect->bottom - 1};
      return 0;
    }
    return plat::DefaultWindowProcedure(window, id, wParam, lParam);
  }

  void SetUp() override {
    plat::SetEnvironment("VELMORA_HEADLESS", "1");
    // SetUp runs for every test, but a class name can be registered once per process, hence the
    // static.
    static const bool registered =
        plat::RegisterWindowClass({"GdiTestFramed", &FramedProcedure, nullptr, 0});
    ASSERT_TRUE(registered);
    window_ = plat::CreateTopLevelWindow("GdiTestFramed", "t", plat::style::Popup, 50, 60, 0, 0,
                                         nullptr);
    ASSERT_NE(window_, nullptr);
    // The window is created without a size; this move gives it the 12 by 10 that Picture and At
    // count on.
    ASSERT_TRUE(plat::MoveWindow(window_, 50, 60, 12, 10, true));
  }
  void TearDown() override { plat::DestroyWindow(window_); }

  std::vector<std::uint16_t> Picture() const {
    plat::WindowPicture picture;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(plat::ReadWindowPicture(window_, picture));
    EXPECT_EQ(picture.width, 12);
    EXPECT_EQ(picture.height, 10);
    return picture.pixels;
  }
  // Pixels are stored row by row, 12 to a row: (10, 8) is index 8 * 12 + 10 = 106. Both
  // coordinates must lie inside the window.
  std::uint16_t At(const std::vector<std::uint16_t>& pixels, int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * 12 + x];
  }

  plat::WindowHandle window_ = nullptr;
};

TEST_F(DrawingTest, TheClientAreaComesFromNcCalcSizeAndPresentsAtItsOffset) {
  plat::Rect client;
  ASSERT_TRUE(plat::GetClientRect(window_, client));
  // The inner parentheses keep the commas between the braces from splitting the macro's argument.
  EXPECT_TRUE((client == plat::Rect{0, 0, 9, 6}));
  plat::Point origin;
  ASSERT_TRUE(plat::ClientToScreen(window_, origin));
  EXPECT_EQ(origin.x, 52);
  EXPECT_EQ(origin.y, 63);

  // A 5-6-5 block larger than the client area: cut to it, placed at (2, 3) of the window.
  const std::vector<std::uint16_t> block(20 * 20, 0xF81F);
  const plat::DeviceContextHandle context = plat::GetWindowDeviceContext(window_);
  // Starting at (-1, -1) puts the block over the client area's edges on all four sides, so it has
  // to be cut at each.
  ASSERT_TRUE(plat::PresentPixels(context, -1, -1, block.data(), 20, 20, 20));
  plat::ReleaseDeviceContext(window_, context);
  const auto pixels = Picture();
  // First and last client pixel in window coordinates. The four checks after them look one pixel
  // beyond each client edge, where 0 means nothing was drawn.
  EXPECT_EQ(At(pixels, 2, 3), 0xF81F);
  EXPECT_EQ(At(pixels, 10, 8), 0xF81F);
  EXPECT_EQ(At(pixels, 1, 3), 0) << "left frame";
  EXPECT_EQ(At(pixels, 2, 2), 0) << "top frame";
  EXPECT_EQ(At(pixels, 11, 8), 0) << "right frame";
  EXPECT_EQ(At(pixels, 10, 9), 0) << "bottom frame";
}

TEST_F(DrawingTest, WholeWindowDrawingKeepsToTheClipAndTheBitmap) {
  // Colours chosen so that the 5-6-5 picture shows them exactly.
  std::vector<std::uint32_t> skin(12 * 10);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 12; ++x) skin[static_cast<std::size_t>(y) * 12 + x] = (x < 6 ? 0xFF0000u : 0x0000FFu);
  }
  const plat::BitmapHandle bitmap = plat::CreateBitmap32(12, 10, skin.data());
  ASSERT_NE(bitmap, nullptr);
  std::int32_t width = 0;
  std::int32_t height = 0;
  ASSERT_TRUE(plat::GetBitmapSize(bitmap, width, height));
  // Tests both sizes in one number: 12 * 100 + 10.
  EXPECT_EQ(width * 100 + height, 1210);

  // The frame painted as NcPaint does: everything but the client area.
  const plat::DeviceContextHandle context = plat::GetWholeWindowDeviceContext(window_);
  // This context counts from the window's corner, not the client's, so the client area is excluded
  // at (2, 3) to (11, 9).
  ASSERT_TRUE(plat::ExcludeClipRect(context, {2, 3, 11, 9}));
  ASSERT_TRUE(plat::DrawBitmap(context, 0, 0, 12, 10, bitmap, 0, 0));
  auto pixels = Picture();
  EXPECT_EQ(At(pixels, 0, 0), 0xF800);
  EXPECT_EQ(At(pixels, 11, 9), 0x001F);
  EXPECT_EQ(At(pixels, 2, 3), 0) << "the client area stays as it was";
  EXPECT_EQ(At(pixels, 10, 8), 0);

  // A clip region replaces the exclusion; the source is cut at the bitmap's edge.
  const plat::RegionHandle corner = plat::CreateRectRegion({8, 0, 12, 4});
  ASSERT_TRUE(plat::SelectClipRegion(context, corner));
  plat::DeleteRegion(corner);  // the context keeps its own copy
  const std::vector<std::uint32_t> white(4, 0xFFFFFF);
  const plat::BitmapHandle small = plat::CreateBitmap32(2, 2, white.data());
  // The 2 by 2 bitmap can fill x 7 to 8 and y 2 to 3 at most, and the clip starts at x = 8, so
  // just (8, 2) and (8, 3) turn white. (8, 3) is a client pixel, which shows that the earlier
  // exclusion no longer holds.
  ASSERT_TRUE(plat::DrawBitmap(context, 7, 2, 5, 5, small, 0, 0));
  pixels = Picture();
  EXPECT_EQ(At(pixels, 8, 2), 0xFFFF);
  EXPECT_EQ(At(pixels, 8, 3), 0xFFFF);
  EXPECT_EQ(At(pixels, 7, 2), 0x001F) << "left of the clip, the skin stays";
  EXPECT_EQ(At(pixels, 8, 4), 0) << "below the clip, the client area stays";
  EXPECT_EQ(At(pixels, 9, 2), 0x001F) << "past the bitmap";
  plat::ReleaseDeviceContext(window_, context);
  EXPECT_FALSE(plat::DrawBitmap(context, 0, 0, 1, 1, small, 0, 0)) << "a released context";
  plat::DeleteBitmap(bitmap);
  plat::DeleteBitmap(small);
}

TEST_F(DrawingTest, TheWindowRegionBelongsToTheWindowAndDecidesWhatIsUnderAPoint) {
  // ShowWindow returns whether the window was visible before, so false is the expected answer. The
  // point lookups below need the window shown.
  ASSERT_TRUE(plat::ShowWindow(window_, plat::show::Show) == false);
  // Together these leave out the 4 by 4 square at the top left.
  const plat::Rect kept[] = {{4, 0, 12, 4}, {0, 4, 12, 10}};
  const plat::RegionHandle shape = plat::CreateRegionFromRects(kept, 2);
  // On success the window owns the region, and the program's delete that follows has no effect on
  // it.
  ASSERT_TRUE(plat::SetWindowRegion(window_, shape, false));
  plat::DeleteRegion(shape);
  EXPECT_TRUE(plat::PointInRegion(shape, 5, 0)) << "a window's region is not deleted by its program";

  // The copy belongs to the caller, so deleting it works where deleting the window's own region
  // did not.
  const plat::RegionHandle copy = plat::GetWindowRegionCopy(window_);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Area(plat::GetRegionRects(copy)), 4 * 8 + 6 * 12);
  plat::DeleteRegion(copy);
  EXPECT_FALSE(plat::PointInRegion(copy, 5, 0));

  // Screen points: this one is (5, 1) in the window, inside the shape. The last of the three has x
  // = 12, one past the right edge.
  EXPECT_EQ(plat::WindowFromPoint({50 + 5, 60 + 1}), window_);
  EXPECT_EQ(plat::WindowFromPoint({50 + 1, 60 + 1}), nullptr) << "the cut-away corner";
  EXPECT_EQ(plat::WindowFromPoint({50 + 12, 60 + 5}), nullptr);
  // A null region gives the window its full rectangle back, so the cut-away corner is hit again at
  // the end.
  ASSERT_TRUE(plat::SetWindowRegion(window_, nullptr, false));
  EXPECT_EQ(plat::GetWindowRegionCopy(window_), nullptr);
  EXPECT_FALSE(plat::PointInRegion(shape, 5, 0)) << "replaced: the old region is gone";
  EXPECT_EQ(plat::WindowFromPoint({50 + 1, 60 + 1}), window_);
}

}  // namespace
