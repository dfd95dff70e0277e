/*
 * Draws pixel blocks for a window into the picture kept in its WindowState, and reads that picture
 * back. A context from GetWindowDeviceContext leads PresentPixels to its window, whose picture
 * then runs the drawing callback and learns from it which rectangle changed.
 */
#include "platform/DeviceContext.h"

#include <algorithm>

#include "platform/win32/WindowPicture.h"

namespace plat {

using win32::AsWindow;

DeviceContextHandle GetWindowDeviceContext(WindowHandle window) {
  return win32::AddDrawingContext(AsWindow(window), false);
}

void ReleaseDeviceContext(WindowHandle, DeviceContextHandle context) {
  win32::RemoveDrawingContext(context);
}

bool PresentPixels(DeviceContextHandle context, std::int32_t destinationX,
                   std::int32_t destinationY, const std::uint16_t* pixels,
                   std::int32_t pitchPixels, std::int32_t width, std::int32_t height) {
  if (pixels == nullptr || width <= 0 || height <= 0 || pitchPixels < width) {
    return win32::Fail(ERROR_INVALID_PARAMETER);
  }
  return win32::WithDrawingContext(context, [&](win32::DrawingContext& drawing) {
    win32::WindowState* state = win32::StateOf(drawing.window);
    if (state == nullptr) return win32::Fail(ERROR_INVALID_WINDOW_HANDLE);
    return state->picture.Paint(drawing.window, [&](HDC picture, RECT& changed) {
      POINT origin{};
      // The region belongs to this callback, which deletes it once its bounds are known.
      const HRGN area = win32::DrawingArea(drawing, origin);
      if (area == nullptr) return false;
      // The block as the top-down 5-6-5 bitmap it is.
      struct {
        BITMAPINFOHEADER header;
        DWORD masks[3];
      } info{};
      info.header.biSize = sizeof(BITMAPINFOHEADER);
      // The bitmap is as wide as the pitch, but only the first width pixels of a row are copied:
      // pitch 640 and width 600 skip 40.
      info.header.biWidth = pitchPixels;
      // A negative height marks the first row as the top one; a positive one would flip the block.
      info.header.biHeight = -height;
      info.header.biPlanes = 1;
      info.header.biBitCount = 16;
      info.header.biCompression = BI_BITFIELDS;
      info.masks[0] = 0xF800;
      info.masks[1] = 0x07E0;
      info.masks[2] = 0x001F;
      ::SelectClipRgn(picture, area);
      const int x = origin.x + destinationX;
      const int y = origin.y + destinationY;
      const bool drawn =
          ::StretchDIBits(picture, x, y, width, height, 0, 0, width, height, pixels,
                          reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS,
                          SRCCOPY) != 0;
      ::SelectClipRgn(picture, nullptr);
      // Only the part of the block within the area's bounding box counts as changed: x from 90 to
      // 130 in an area ending at 100 gives 90 to 100.
      RECT bounds{};
      ::GetRgnBox(area, &bounds);
      ::DeleteObject(area);
      const RECT block{x, y, x + width, y + height};
      ::IntersectRect(&changed, &bounds, &block);
      return drawn;
    });
  });
}

bool ReadWindowPicture(WindowHandle window, WindowPicture& picture) {
  win32::WindowState* state = win32::StateOf(AsWindow(window));
  if (state == nullptr) return win32::Fail(ERROR_INVALID_WINDOW_HANDLE);
  return state->picture.Read(AsWindow(window), picture);
}

}  // namespace plat
