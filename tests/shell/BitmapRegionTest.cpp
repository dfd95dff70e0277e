#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Gdi.h"
#include "windowing/BitmapRegion.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kMaskTolerance = 0x101010;

struct BitmapDeleter {
  void operator()(plat::BitmapObject* bitmap) const { plat::DeleteBitmap(bitmap); }
};
using BitmapPtr = std::unique_ptr<plat::BitmapObject, BitmapDeleter>;
struct RegionDeleter {
  void operator()(plat::RegionObject* region) const { plat::DeleteRegion(region); }
};
using RegionPtr = std::unique_ptr<plat::RegionObject, RegionDeleter>;

// A mask drawn with '#' (black, kept) and '.' (white, cut away), one string per row.
BitmapPtr MaskOf(const std::vector<std::string>& rows) {
  std::vector<std::uint32_t> pixels;
  for (const std::string& row : rows) {
    for (const char c : row) pixels.push_back(c == '#' ? 0x000000 : kWhite);
  }
  return BitmapPtr(plat::CreateBitmap32(static_cast<std::int32_t>(rows.front().size()),
                                        static_cast<std::int32_t>(rows.size()), pixels.data()));
}

// Every pixel of the mask is in the region exactly when it is kept.
void ExpectRegionMatches(plat::RegionHandle region, const std::vector<std::string>& rows) {
  ASSERT_NE(region, nullptr);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      ASSERT_EQ(plat::PointInRegion(region, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)),
                rows[y][x] == '#')
          << "pixel " << x << ", " << y;
    }
  }
}

TEST(BitmapToRegionTest, KeepsEveryRunOfOpaquePixelsRowByRow) {
  const std::vector<std::string> rows = {
      "..####..",  // one run in the middle
      "########",  // the whole row
      "#......#",  // a run at each end
      "........",  // nothing
      ".#.#.##.",  // several runs
  };
  const BitmapPtr mask = MaskOf(rows);
  const RegionPtr region(BitmapToRegion(mask.get(), kWhite, kMaskTolerance));
  ExpectRegionMatches(region.get(), rows);
}

TEST(BitmapToRegionTest, AChannelIsTransparentFromTheColourUpToColourPlusTolerance) {
  struct Case {
    std::uint32_t colour;
    std::uint32_t tolerance;
    std::uint32_t pixel;
    bool transparent;
  };
  const Case cases[] = {
      {0x204060, 0x101010, 0x204060, true},   // the colour itself
      {0x204060, 0x101010, 0x305070, true},   // each channel at colour + tolerance
      {0x204060, 0x101010, 0x315070, false},  // red one above
      {0x204060, 0x101010, 0x305170, false},  // green one above
      {0x204060, 0x101010, 0x305071, false},  // blue one above
      {0x204060, 0x101010, 0x1F4060, false},  // red one below the colour
      {0x204060, 0x000000, 0x204061, false},  // no tolerance: only the colour itself
      {0x204060, 0x300000, 0x504060, true},   // a channel's own tolerance
      {0x204060, 0x300000, 0x204160, false},
      // colour + tolerance beyond 255 is capped, not wrapped round to a small value
      {0xF0F0F0, 0x202020, 0xFFFFFF, true},
      {kWhite, kMaskTolerance, kWhite, true},
      {kWhite, kMaskTolerance, 0xFEFFFF, false},
  };
  for (const Case& c : cases) {
    const BitmapPtr bitmap(plat::CreateBitmap32(1, 1, &c.pixel));
    const RegionPtr region(BitmapToRegion(bitmap.get(), c.colour, c.tolerance));
    EXPECT_EQ(region == nullptr, c.transparent)
        << std::hex << "colour " << c.colour << " tolerance " << c.tolerance << " pixel " << c.pixel;
  }
}

TEST(BitmapToRegionTest, ManyThousandRectanglesAreAllUnitedIntoOneRegion) {
  // 100 runs in every one of 45 rows: 4500 rectangles, more than two batches of 2000.
  std::vector<std::string> rows;
  for (int y = 0; y < 45; ++y) {
    std::string row;
    for (int x = 0; x < 200; ++x) row += ((x + y) % 2 == 0) ? '#' : '.';
    rows.push_back(row);
  }
  const BitmapPtr mask = MaskOf(rows);
  const RegionPtr region(BitmapToRegion(mask.get(), kWhite, kMaskTolerance));
  ExpectRegionMatches(region.get(), rows);
}

TEST(BitmapToRegionTest, NothingToKeepOrNothingToReadGivesNoRegion) {
  const BitmapPtr blank = MaskOf({"....", "...."});
  EXPECT_EQ(BitmapToRegion(blank.get(), kWhite, kMaskTolerance), nullptr);
  EXPECT_EQ(BitmapToRegion(nullptr, kWhite, kMaskTolerance), nullptr);
}

}  // namespace
