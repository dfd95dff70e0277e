/*
 * Implements regions and bitmaps as objects in handle tables, where the handle is the object's
 * address and is looked up before use. Functions copy what they need while the table is locked and
 * do the larger work on the copy. A region starts without an owner; SetWindowRegion hands it to a
 * window, after which DeleteRegion leaves it alone and it goes when it is replaced or when
 * ForgetDrawingObjectsOf runs for that window. The table of device contexts is kept here as well.
 */
#include "platform/Gdi.h"

#include <algorithm>

#include "platform/LastError.h"
#include "platform/posix/GdiObjects.h"
#include "platform/posix/SdlScreen.h"
#include "platform/posix/WindowRegistry.h"

namespace plat {

namespace posix {
namespace {

// Made when the library loads, so that they outlive the program's own static objects, whose
// destructors may still delete regions and bitmaps.
HandleTable<RegionObject> g_regions;
HandleTable<BitmapObject> g_bitmaps;
HandleTable<DeviceContextObject> g_deviceContexts;

}  // namespace

HandleTable<RegionObject>& Regions() { return g_regions; }
HandleTable<BitmapObject>& Bitmaps() { return g_bitmaps; }
HandleTable<DeviceContextObject>& DeviceContexts() { return g_deviceContexts; }

// The window must not be null: a null owner marks a region that still belongs to the program, and
// all of those would be removed. Bitmaps belong to no window and stay.
void ForgetDrawingObjectsOf(WindowHandle window) {
  DeviceContexts().RemoveIf([&](const DeviceContextObject& context) { return context.window == window; });
  Regions().RemoveIf([&](const RegionObject& region) { return region.owner == window; });
}

}  // namespace posix

namespace {

// The new region has no owner, so whoever receives the handle must delete it or give it to a
// window.
RegionHandle NewRegion(posix::RectangleSet area) {
  auto region = std::make_unique<RegionObject>();
  region->area = std::move(area);
  return posix::Regions().Add(std::move(region));
}

// Copies the area out, so no lock is held afterwards and the caller may use the table again; the
// mutex is not recursive, and a nested call would deadlock. No value means an unknown handle,
// unlike an empty area.
std::optional<posix::RectangleSet> AreaOf(RegionHandle region) {
  std::optional<posix::RectangleSet> area;
  posix::Regions().With(region, [&](RegionObject& object) { area = object.area; });
  return area;
}

}  // namespace

RegionHandle CreateRegionFromRects(const Rect* rects, std::uint32_t count) {
  // A null pointer is fine with a count of 0 and gives an empty region.
  if (rects == nullptr && count != 0) {
    SetLastError(error::InvalidParameter);
    return nullptr;
  }
  posix::RectangleSet area;
  for (std::uint32_t i = 0; i < count; ++i) area.Unite(rects[i]);
  return NewRegion(std::move(area));
}

RegionHandle CreateRectRegion(const Rect& rect) { return NewRegion(posix::RectangleSet(rect)); }

// Both sources are copied before the destination is written, so the destination may also be one of
// the sources.
bool UniteRegions(RegionHandle destination, RegionHandle first, RegionHandle second) {
  auto area = AreaOf(first);
  const auto other = AreaOf(second);
  if (!area || !other) {
    SetLastError(error::InvalidHandle);
    return false;
  }
  area->Unite(*other);
  return posix::Regions().With(destination, [&](RegionObject& object) { object.area = std::move(*area); });
}

// An unknown handle gives the same empty list as an empty region.
std::vector<Rect> GetRegionRects(RegionHandle region) {
  const auto area = AreaOf(region);
  return area ? area->Rects() : std::vector<Rect>{};
}

bool PointInRegion(RegionHandle region, std::int32_t x, std::int32_t y) {
  const auto area = AreaOf(region);
  return area && area->Contains(x, y);
}

void DeleteRegion(RegionHandle region) {
  bool owned = false;
  posix::Regions().With(region, [&](RegionObject& object) { owned = object.owner != nullptr; });
  // A window's shape belongs to the system until the window goes.
  if (!owned) posix::Regions().Remove(region);
}

// A null region removes the window's shape. On success the window owns the region, and the program
// must no longer delete it.
bool SetWindowRegion(WindowHandle window, RegionHandle region, bool redraw) {
  if (!IsWindow(window)) {
    SetLastError(error::InvalidWindowHandle);
    return false;
  }
  std::optional<posix::RectangleSet> area;
  if (region != nullptr) {
    bool usable = false;
    posix::Regions().With(region, [&](RegionObject& object) {
      // A region that shapes another window is refused, while the window's own region may be set
      // again.
      usable = object.owner == nullptr || object.owner == window;
      if (!usable) return;
      object.owner = window;
      area = object.area;
    });
    if (!usable) {
      SetLastError(error::InvalidHandle);
      return false;
    }
  }
  RegionHandle previous = nullptr;
  posix::WindowRegistry::Get().With(window, [&](posix::WindowState& state) {
    previous = state.regionHandle;
    state.region = std::move(area);
    state.regionHandle = region;
    // Counts every call that gets here, even one that sets the same handle again.
    ++state.regionVersion;
  });
  // Setting the same handle twice must not delete the region just put in place.
  if (previous != nullptr && previous != region) posix::Regions().Remove(previous);
  if (redraw) {
    posix::RepaintWindow(window);
  } else if (posix::SdlScreen* screen = posix::SdlScreen::IfOpen()) {
    screen->Update(window);
  }
  return true;
}

// Gives null when the window has no shape or is unknown. The copy has no owner, so the caller has
// to delete it.
RegionHandle GetWindowRegionCopy(WindowHandle window) {
  std::optional<posix::RectangleSet> area;
  posix::WindowRegistry::Get().With(window, [&](posix::WindowState& state) { area = state.region; });
  return area ? NewRegion(std::move(*area)) : nullptr;
}

BitmapHandle CreateBitmap32(std::int32_t width, std::int32_t height, const std::uint32_t* pixels) {
  if (width <= 0 || height <= 0) {
    SetLastError(error::InvalidParameter);
    return nullptr;
  }
  auto bitmap = std::make_unique<BitmapObject>();
  bitmap->width = width;
  bitmap->height = height;
  // Widened before multiplying: 50000 by 50000 is 2,500,000,000, more than a signed 32-bit product
  // can hold.
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<std::uint32_t> own;
  if (pixels != nullptr) {
    own.assign(pixels, pixels + size);
    // Clears the unused top byte, so 0xFF102030 is stored as 0x00102030. Without source pixels the
    // bitmap starts black.
    for (std::uint32_t& pixel : own) pixel &= 0x00FFFFFF;
  } else {
    own.assign(size, 0);
  }
  bitmap->pixels = std::make_shared<const std::vector<std::uint32_t>>(std::move(own));
  return posix::Bitmaps().Add(std::move(bitmap));
}

// For an unknown handle the result is false and both outputs keep their values.
bool GetBitmapSize(BitmapHandle bitmap, std::int32_t& width, std::int32_t& height) {
  return posix::Bitmaps().With(bitmap, [&](BitmapObject& object) {
    width = object.width;
    height = object.height;
  });
}

std::vector<std::uint32_t> GetBitmapPixels32(BitmapHandle bitmap) {
  std::vector<std::uint32_t> pixels;
  posix::Bitmaps().With(bitmap, [&](BitmapObject& object) { pixels = *object.pixels; });
  return pixels;
}

// Drops the table's object only; code that still shares the pixels keeps them alive until it is
// done.
void DeleteBitmap(BitmapHandle bitmap) { posix::Bitmaps().Remove(bitmap); }

}  // namespace plat
