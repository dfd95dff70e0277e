#pragma once

#include <cstdint>
#include <vector>

#include "platform/Api.h"
#include "platform/Handles.h"
#include "platform/Window.h"

namespace plat {

// Regions, bitmaps and drawing on device contexts, in the shape of Windows GDI.

struct RegionObject;
struct BitmapObject;
using RegionHandle = RegionObject*;
using BitmapHandle = BitmapObject*;

// A region made of the given rectangles (as ExtCreateRegion from region data); null on failure.
PLATFORM_API RegionHandle CreateRegionFromRects(const Rect* rects, std::uint32_t count);
PLATFORM_API RegionHandle CreateRectRegion(const Rect& rect);
// destination = first united with second (the only combination the host uses).
PLATFORM_API bool UniteRegions(RegionHandle destination, RegionHandle first, RegionHandle second);
// The rectangles that make up the region, without overlaps, sorted top to bottom.
PLATFORM_API std::vector<Rect> GetRegionRects(RegionHandle region);
PLATFORM_API bool PointInRegion(RegionHandle region, std::int32_t x, std::int32_t y);
PLATFORM_API void DeleteRegion(RegionHandle region);

// Gives the window its shape (window coordinates); the region then belongs to the system and
// must not be deleted. Null makes the window rectangular again.
PLATFORM_API bool SetWindowRegion(WindowHandle window, RegionHandle region, bool redraw);
// A copy of the window's region, or null when it is rectangular.
PLATFORM_API RegionHandle GetWindowRegionCopy(WindowHandle window);

// A bitmap: 32-bit pixels 0x00RRGGBB, top row first.
PLATFORM_API BitmapHandle CreateBitmap32(std::int32_t width, std::int32_t height,
                                        const std::uint32_t* pixels);
PLATFORM_API bool GetBitmapSize(BitmapHandle bitmap, std::int32_t& width, std::int32_t& height);
// The bitmap drawn into a 32-bit copy (0x00RRGGBB), top row first.
PLATFORM_API std::vector<std::uint32_t> GetBitmapPixels32(BitmapHandle bitmap);
PLATFORM_API void DeleteBitmap(BitmapHandle bitmap);

// Device contexts: GetWindowDeviceContext (platform/DeviceContext.h) draws in the client
// area; this one draws anywhere in the window, frame included (window coordinates).
PLATFORM_API DeviceContextHandle GetWholeWindowDeviceContext(WindowHandle window);
// Limits drawing on the context to the region (a copy is taken); null removes the limit.
PLATFORM_API bool SelectClipRegion(DeviceContextHandle context, RegionHandle region);
// Removes the rectangle from what the context may draw on.
PLATFORM_API bool ExcludeClipRect(DeviceContextHandle context, const Rect& rect);
// Copies part of a bitmap to the context (BitBlt with SRCCOPY).
PLATFORM_API bool DrawBitmap(DeviceContextHandle context, std::int32_t x, std::int32_t y,
                             std::int32_t width, std::int32_t height, BitmapHandle bitmap,
                             std::int32_t sourceX, std::int32_t sourceY);

}  // namespace plat
