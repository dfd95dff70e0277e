// Fuzz target: the shape of a window cut from a small mask bitmap, for any transparent colour
// and tolerance.
//
// Input: width and height (1 to 64 each), the transparent colour and the tolerance, then the
// pixels (0x00RRGGBB, top row first; the top byte is ignored). The pixels given repeat to
// fill the bitmap, so that a short input still makes a mask of many runs; with none it is
// black.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Gdi.h"
#include "windowing/BitmapRegion.h"

namespace {

constexpr int kMaxSide = 64;

struct BitmapDeleter {
  void operator()(plat::BitmapObject* bitmap) const { plat::DeleteBitmap(bitmap); }
};
struct RegionDeleter {
  void operator()(plat::RegionObject* region) const { plat::DeleteRegion(region); }
};

// The header's rule, channel by channel: from the colour's value up to that value plus the
// tolerance's, at most 255.
bool IsTransparent(std::uint32_t pixel, std::uint32_t colour, std::uint32_t tolerance) {
  for (const int shift : {0, 8, 16}) {
    const std::uint32_t value = (pixel >> shift) & 0xFF;
    const std::uint32_t low = (colour >> shift) & 0xFF;
    const std::uint32_t high = std::min<std::uint32_t>(0xFF, low + ((tolerance >> shift) & 0xFF));
    if (value < low || value > high) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const int width = input.ConsumeIntegralInRange(1, kMaxSide);
  const int height = input.ConsumeIntegralInRange(1, kMaxSide);
  const auto colour = input.ConsumeIntegral<std::uint32_t>();
  const auto tolerance = input.ConsumeIntegral<std::uint32_t>();
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  std::size_t given = 0;
  while (given < pixels.size() && input.remaining_bytes() > 0) {
    pixels[given++] = input.ConsumeIntegral<std::uint32_t>();
  }
  for (std::size_t i = given; given > 0 && i < pixels.size(); ++i) pixels[i] = pixels[i - given];

  const std::unique_ptr<plat::BitmapObject, BitmapDeleter> bitmap(
      plat::CreateBitmap32(width, height, pixels.data()));
  if (!bitmap) __builtin_trap();
  const std::unique_ptr<plat::RegionObject, RegionDeleter> region(
      BitmapToRegion(bitmap.get(), colour, tolerance));

  // The region is exactly the pixels that are not transparent, each covered once; null when
  // there are none.
  std::vector<int> covered(pixels.size(), 0);
  if (region) {
    for (const plat::Rect& rect : plat::GetRegionRects(region.get())) {
      if (rect.left < 0 || rect.top < 0 || rect.right > width || rect.bottom > height ||
          rect.left >= rect.right || rect.top >= rect.bottom) {
        __builtin_trap();
      }
      for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
          ++covered[static_cast<std::size_t>(y) * width + x];
        }
      }
    }
  }
  bool anyKept = false;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const bool kept = !IsTransparent(pixels[i], colour, tolerance);
    anyKept = anyKept || kept;
    if (covered[i] != (kept ? 1 : 0)) __builtin_trap();
  }
  if (anyKept != (region != nullptr)) __builtin_trap();
  // The region answers point queries as its rectangles say (the top row is enough).
  for (int x = 0; region && x < width; ++x) {
    if (plat::PointInRegion(region.get(), x, 0) != (covered[x] == 1)) __builtin_trap();
  }
  return 0;
}
