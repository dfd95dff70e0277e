/*
 * Gives the program GDI regions, 32-bit bitmaps and window drawing behind opaque handles. Regions
 * and bitmaps are plain GDI objects made and freed here, while a device context handle leads to a
 * DrawingContext that holds a window and an optional clip region. SelectClipRegion and
 * ExcludeClipRect only change that clip; it takes effect when DrawBitmap paints into the window's
 * picture. Regions handed to a window or context are copied first, so the system or the context
 * frees its own copy and the caller's handle stays usable.
 */
#include "platform/Gdi.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win32/WindowPicture.h"

namespace plat {

using win32::AsWindow;

namespace {

HRGN AsRegion(RegionHandle region) { return reinterpret_cast<HRGN>(region); }
RegionHandle AsHandle(HRGN region) { return reinterpret_cast<RegionHandle>(region); }
HBITMAP AsBitmap(BitmapHandle bitmap) { return reinterpret_cast<HBITMAP>(bitmap); }

// The negative height asks for rows from top to bottom, so the first pixel in memory is the top
// left one. At 32 bits a row needs no padding, which lets callers treat the pixels as one block of
// width * height values.
BITMAPINFOHEADER Describe32(std::int32_t width, std::int32_t height) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = -height;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  return header;
}

bool IsRegion(HRGN region) {
  return region != nullptr && ::GetObjectType(region) == OBJ_REGION;
}

}  // namespace

// Builds the region in one call from a list of rectangles. For {0,0,10,10}, {5,5,5,9} and
// {20,0,30,5} the second has no width and is dropped, the bounds become {0,0,30,10}, and the data
// is a 32-byte header plus 2 * 16 bytes, 64 in all. A null list is accepted only with a count of
// 0.
RegionHandle CreateRegionFromRects(const Rect* rects, std::uint32_t count) {
  if (rects == nullptr && count > 0) {
    win32::Fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Region data: a header and the rectangles; empty ones add nothing.
  std::vector<RECT> kept;
  RECT bounds{0, 0, 0, 0};
  for (std::uint32_t i = 0; i < count; ++i) {
    const RECT rect{rects[i].left, rects[i].top, rects[i].right, rects[i].bottom};
    if (rect.right <= rect.left || rect.bottom <= rect.top) continue;
    ::UnionRect(&bounds, &bounds, &rect);
    kept.push_back(rect);
  }
  std::vector<std::byte> data(sizeof(RGNDATAHEADER) + kept.size() * sizeof(RECT));
  RGNDATAHEADER header{};
  header.dwSize = sizeof header;
  header.iType = RDH_RECTANGLES;
  header.nCount = static_cast<DWORD>(kept.size());
  header.nRgnSize = static_cast<DWORD>(kept.size() * sizeof(RECT));
  header.rcBound = bounds;
  std::memcpy(data.data(), &header, sizeof header);
  // An empty vector may hand out a null pointer, which memcpy must not get even for zero bytes.
  if (!kept.empty()) std::memcpy(data.data() + sizeof header, kept.data(), kept.size() * sizeof(RECT));
  return AsHandle(::ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                                    reinterpret_cast<const RGNDATA*>(data.data())));
}

RegionHandle CreateRectRegion(const Rect& rect) {
  return AsHandle(::CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom));
}

// The destination must already be a region; its old content is replaced. An empty union still
// counts as success, since only ERROR means failure.
bool UniteRegions(RegionHandle destination, RegionHandle first, RegionHandle second) {
  return ::CombineRgn(AsRegion(destination), AsRegion(first), AsRegion(second), RGN_OR) != ERROR;
}

std::vector<Rect> GetRegionRects(RegionHandle region) {
  std::vector<Rect> rects;
  // The first call only asks for the size, the second fills the buffer. A failure and an empty
  // region both end as an empty list, so callers cannot tell them apart.
  const DWORD size = ::GetRegionData(AsRegion(region), 0, nullptr);
  if (size == 0) return rects;
  std::vector<std::byte> data(size);
  if (::GetRegionData(AsRegion(region), size, reinterpret_cast<RGNDATA*>(data.data())) == 0) {
    return rects;
  }
  RGNDATAHEADER header{};
  std::memcpy(&header, data.data(), sizeof header);
  for (DWORD i = 0; i < header.nCount; ++i) {
    RECT rect{};
    // Rectangles start where the header says it ends: with a 32-byte header, number 2 lies at 32 +
    // 2 * 16 = 64.
    std::memcpy(&rect, data.data() + header.dwSize + i * sizeof(RECT), sizeof rect);
    rects.push_back(Rect{rect.left, rect.top, rect.right, rect.bottom});
  }
  return rects;
}

bool PointInRegion(RegionHandle region, std::int32_t x, std::int32_t y) {
  // The right and bottom edges lie outside: a region from 0 to 10 holds x = 9 but not x = 10.
  return IsRegion(AsRegion(region)) && ::PtInRegion(AsRegion(region), x, y) != FALSE;
}

void DeleteRegion(RegionHandle region) {
  // A region given to a window is the window's now.
  if (region == nullptr || win32::IsWindowOwnedRegion(AsRegion(region))) return;
  ::DeleteObject(AsRegion(region));
}

bool SetWindowRegion(WindowHandle window, RegionHandle region, bool redraw) {
  const HWND hwnd = AsWindow(window);
  if (win32::StateOf(hwnd) == nullptr) return win32::Fail(ERROR_INVALID_WINDOW_HANDLE);
  // The system takes a copy of its own; the program's region stays valid and belongs to the
  // window until it is replaced.
  HRGN systemCopy = nullptr;
  if (region != nullptr) {
    // CombineRgn writes into an existing region, so an empty one is made first. A null region
    // skips this and takes the window's shape limit away.
    systemCopy = ::CreateRectRgn(0, 0, 0, 0);
    if (::CombineRgn(systemCopy, AsRegion(region), nullptr, RGN_COPY) == ERROR) {
      ::DeleteObject(systemCopy);
      return win32::Fail(ERROR_INVALID_HANDLE);
    }
  }
  // On success the system owns the copy and it must not be deleted here; after a failure it is
  // still ours to free.
  if (!::SetWindowRgn(hwnd, systemCopy, redraw)) {
    if (systemCopy != nullptr) ::DeleteObject(systemCopy);
    return false;
  }
  // Recorded only once the system has accepted the shape, so a failed call leaves the earlier
  // record as it was.
  win32::SetWindowOwnedRegion(hwnd, AsRegion(region));
  return true;
}

// Returns a new region that the caller must delete, or null when the window has no region or an
// empty one.
RegionHandle GetWindowRegionCopy(WindowHandle window) {
  HRGN copy = ::CreateRectRgn(0, 0, 0, 0);
  const int kind = ::GetWindowRgn(AsWindow(window), copy);
  if (kind == ERROR || kind == NULLREGION) {
    ::DeleteObject(copy);
    return nullptr;
  }
  return AsHandle(copy);
}

BitmapHandle CreateBitmap32(std::int32_t width, std::int32_t height, const std::uint32_t* pixels) {
  if (width <= 0 || height <= 0) {
    win32::Fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFOHEADER header = Describe32(width, height);
  void* bits = nullptr;
  // The header alone is enough here, because an uncompressed 32-bit format has no colour table
  // after it.
  HBITMAP bitmap = ::CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&header),
                                      DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return nullptr;
  // Widened before multiplying, since a product such as 70000 * 70000 does not fit in 32 bits.
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (pixels != nullptr) {
    std::memcpy(bits, pixels, count * sizeof(std::uint32_t));
  } else {
    std::memset(bits, 0, count * sizeof(std::uint32_t));
  }
  return reinterpret_cast<BitmapHandle>(bitmap);
}

// On failure width and height keep the values they had.
bool GetBitmapSize(BitmapHandle bitmap, std::int32_t& width, std::int32_t& height) {
  BITMAP description{};
  if (::GetObjectA(AsBitmap(bitmap), sizeof description, &description) == 0) return false;
  width = description.bmWidth;
  height = description.bmHeight < 0 ? -description.bmHeight : description.bmHeight;
  return true;
}

std::vector<std::uint32_t> GetBitmapPixels32(BitmapHandle bitmap) {
  std::int32_t width = 0;
  std::int32_t height = 0;
  if (!GetBitmapSize(bitmap, width, height)) return {};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  BITMAPINFOHEADER header = Describe32(width, height);
  const HDC screen = ::GetDC(nullptr);
  // The system converts bitmaps of other depths to the 32-bit layout asked for. Fewer rows than
  // requested count as a failure and give an empty list.
  const int rows = ::GetDIBits(screen, AsBitmap(bitmap), 0, static_cast<UINT>(height), pixels.data(),
                               reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
  ::ReleaseDC(nullptr, screen);
  if (rows != height) return {};
  // Clears the top byte so that only the colour remains: 0xFF102030 becomes 0x00102030.
  for (auto& pixel : pixels) pixel &= 0x00FFFFFF;
  return pixels;
}

void DeleteBitmap(BitmapHandle bitmap) {
  if (bitmap != nullptr) ::DeleteObject(AsBitmap(bitmap));
}

DeviceContextHandle GetWholeWindowDeviceContext(WindowHandle window) {
  return win32::AddDrawingContext(AsWindow(window), true);
}

bool SelectClipRegion(DeviceContextHandle context, RegionHandle region) {
  return win32::WithDrawingContext(context, [&](win32::DrawingContext& drawing) {
    // The new copy is complete before the old clip is freed, so a bad region leaves the context's
    // clip unchanged. Null removes the limit.
    HRGN copy = nullptr;
    if (region != nullptr) {
      copy = ::CreateRectRgn(0, 0, 0, 0);
      if (::CombineRgn(copy, AsRegion(region), nullptr, RGN_COPY) == ERROR) {
        ::DeleteObject(copy);
        return win32::Fail(ERROR_INVALID_HANDLE);
      }
    }
    if (drawing.clip != nullptr) ::DeleteObject(drawing.clip);
    drawing.clip = copy;
    return true;
  });
}

bool ExcludeClipRect(DeviceContextHandle context, const Rect& rect) {
  return win32::WithDrawingContext(context, [&](win32::DrawingContext& drawing) {
    if (drawing.clip == nullptr) {
      // Without a limit the context may draw on its whole area.
      POINT origin{};
      // The area comes back shifted by origin, so it is moved back to the context's own
      // coordinates before it is kept as the clip. From then on the context owns it.
      drawing.clip = win32::DrawingArea(drawing, origin);
      if (drawing.clip == nullptr) return false;
      ::OffsetRgn(drawing.clip, -origin.x, -origin.y);
    }
    const HRGN excluded = ::CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
    // If nothing is left, the clip is an empty region and not null, so it does not turn into "no
    // limit".
    const bool done = ::CombineRgn(drawing.clip, drawing.clip, excluded, RGN_DIFF) != ERROR;
    ::DeleteObject(excluded);
    return done;
  });
}

bool DrawBitmap(DeviceContextHandle context, std::int32_t x, std::int32_t y, std::int32_t width,
                std::int32_t height, BitmapHandle bitmap, std::int32_t sourceX,
                std::int32_t sourceY) {
  std::int32_t bitmapWidth = 0;
  std::int32_t bitmapHeight = 0;
  if (bitmap == nullptr || !GetBitmapSize(bitmap, bitmapWidth, bitmapHeight)) {
    return win32::Fail(ERROR_INVALID_HANDLE);
  }
  // The source is cut at the bitmap's edge.
  width = std::min(width, bitmapWidth - sourceX);
  // With a bitmap 100 wide, sourceX 80 and width 50, the width becomes min(50, 20) = 20; from
  // sourceX 100 on, nothing is left.
  height = std::min(height, bitmapHeight - sourceY);
  return win32::WithDrawingContext(context, [&](win32::DrawingContext& drawing) {
    win32::WindowState* state = win32::StateOf(drawing.window);
    if (state == nullptr) return win32::Fail(ERROR_INVALID_WINDOW_HANDLE);
    // Nothing to copy counts as success, but only after the bitmap and the window have been
    // checked.
    if (width <= 0 || height <= 0 || sourceX < 0 || sourceY < 0) return true;
    return state->picture.Paint(drawing.window, [&](HDC picture, RECT& changed) {
      POINT origin{};
      const HRGN area = win32::DrawingArea(drawing, origin);
      if (area == nullptr) return false;
      const HDC source = ::CreateCompatibleDC(picture);
      // A bitmap can be selected into only one memory context at a time, so the previous object is
      // put back before the context is deleted.
      const HGDIOBJ previous = ::SelectObject(source, AsBitmap(bitmap));
      ::SelectClipRgn(picture, area);
      const int left = origin.x + x;
      const int top = origin.y + y;
      const bool drawn =
          ::BitBlt(picture, left, top, width, height, source, sourceX, sourceY, SRCCOPY) != FALSE;
      ::SelectClipRgn(picture, nullptr);
      ::SelectObject(source, previous);
      ::DeleteDC(source);
      RECT bounds{};
      ::GetRgnBox(area, &bounds);
      ::DeleteObject(area);
      // Reports the block cut to the area's bounding box: a block from 10 to 60 in an area from 0
      // to 40 gives 10 to 40. It can cover more than was drawn when the area is not a rectangle.
      const RECT block{left, top, left + width, top + height};
      ::IntersectRect(&changed, &bounds, &block);
      return drawn;
    });
  });
}

}  // namespace plat
