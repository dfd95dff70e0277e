#include "windowing/BitmapRegion.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Rectangles are gathered in a buffer that grows by this many at a time...
constexpr std::size_t kRectangleGrowth = 100;
// ...and turned into a region and united with the result whenever this many are waiting, so
// that no single region is made of too many rectangles.
constexpr std::size_t kRectanglesPerRegion = 2000;

struct ChannelRange {
  std::uint32_t low;
  std::uint32_t high;

  bool Contains(std::uint32_t value) const { return value >= low && value <= high; }
};

ChannelRange RangeOfChannel(std::uint32_t colour, std::uint32_t tolerance, int shift) {
  const std::uint32_t low = (colour >> shift) & 0xFF;
  return {low, std::min<std::uint32_t>(0xFF, low + ((tolerance >> shift) & 0xFF))};
}

class TransparencyTest {
 public:
  TransparencyTest(std::uint32_t colour, std::uint32_t tolerance)
      : red_(RangeOfChannel(colour, tolerance, 16)),
        green_(RangeOfChannel(colour, tolerance, 8)),
        blue_(RangeOfChannel(colour, tolerance, 0)) {}

  bool IsTransparent(std::uint32_t pixel) const {
    return red_.Contains((pixel >> 16) & 0xFF) && green_.Contains((pixel >> 8) & 0xFF) &&
           blue_.Contains(pixel & 0xFF);
  }

 private:
  ChannelRange red_;
  ChannelRange green_;
  ChannelRange blue_;
};

// The region built so far, extended by one batch of rectangles at a time.
class RegionBuilder {
 public:
  RegionBuilder() { pending_.reserve(kRectangleGrowth); }
  ~RegionBuilder() {
    if (result_ != nullptr) plat::DeleteRegion(result_);
  }
  RegionBuilder(const RegionBuilder&) = delete;
  RegionBuilder& operator=(const RegionBuilder&) = delete;

  void Add(const plat::Rect& rect) {
    if (pending_.size() == pending_.capacity()) pending_.reserve(pending_.size() + kRectangleGrowth);
    pending_.push_back(rect);
    ++total_;
    if (pending_.size() == kRectanglesPerRegion) Flush();
  }

  // The finished region, which the caller then owns; null when it holds nothing.
  plat::RegionHandle Finish() {
    Flush();
    if (total_ == 0) return nullptr;
    return std::exchange(result_, nullptr);
  }

 private:
  void Flush() {
    if (pending_.empty()) return;
    const plat::RegionHandle batch =
        plat::CreateRegionFromRects(pending_.data(), static_cast<std::uint32_t>(pending_.size()));
    pending_.clear();
    if (batch == nullptr) return;
    if (result_ == nullptr) {
      result_ = batch;
      return;
    }
    plat::UniteRegions(result_, result_, batch);
    plat::DeleteRegion(batch);
  }

  std::vector<plat::Rect> pending_;
  std::size_t total_ = 0;
  plat::RegionHandle result_ = nullptr;
};

}  // namespace

plat::RegionHandle BitmapToRegion(plat::BitmapHandle bitmap, std::uint32_t transparentColour,
                                  std::uint32_t tolerance) {
  if (bitmap == nullptr) return nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  if (!plat::GetBitmapSize(bitmap, width, height) || width <= 0 || height <= 0) return nullptr;
  const std::vector<std::uint32_t> pixels = plat::GetBitmapPixels32(bitmap);
  if (pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return nullptr;
  }

  const TransparencyTest test(transparentColour, tolerance);
  RegionBuilder builder;
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * width;
    for (std::int32_t x = 0; x < width; ++x) {
      const std::int32_t start = x;
      while (x < width && !test.IsTransparent(row[x])) ++x;
      if (x > start) builder.Add(plat::Rect{start, y, x, y + 1});
    }
  }
  return builder.Finish();
}
