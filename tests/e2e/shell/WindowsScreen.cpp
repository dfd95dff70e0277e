/*
 * Finds a top-level window and copies the desktop through Win32 calls, returning both in
 * XvfbDisplay's Window and Picture types, so code that reads those types works with either screen.
 * Nothing is kept between calls: each one asks the system afresh. A failed lookup gives no window,
 * a failed copy a picture of size 0 by 0.
 */
#include "tests/e2e/shell/WindowsScreen.h"

#include <windows.h>
// The method's name, not the system's macro for FindWindowA.
#undef FindWindow

#include <vector>

namespace shell_e2e {

std::optional<XvfbDisplay::Window> WindowsScreen::FindWindow(const std::string& title) const {
  // UTF-16 never needs more units than UTF-8 has bytes, so this is enough room. "提示" is 6 bytes: 7
  // units are reserved and the resize leaves 2.
  std::wstring wide(title.size() + 1, L'\0');
  const int length = MultiByteToWideChar(CP_UTF8, 0, title.data(), static_cast<int>(title.size()),
                                         wide.data(), static_cast<int>(wide.size()));
  wide.resize(static_cast<std::size_t>(length));
  const HWND handle = FindWindowW(nullptr, wide.c_str());
  RECT rect{};
  if (handle == nullptr || !GetWindowRect(handle, &rect)) return std::nullopt;
  XvfbDisplay::Window window;
  window.id = std::to_string(reinterpret_cast<std::uintptr_t>(handle));
  window.x = rect.left;
  window.y = rect.top;
  window.width = rect.right - rect.left;
  window.height = rect.bottom - rect.top;
  window.viewable = IsWindowVisible(handle) != FALSE;
  return window;
}

XvfbDisplay::Picture WindowsScreen::Screenshot() const {
  XvfbDisplay::Picture picture;
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  const HDC screen = GetDC(nullptr);
  if (screen == nullptr || width <= 0 || height <= 0) return picture;
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  const HGDIOBJ previous = SelectObject(memory, bitmap);
  const bool copied = BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY) != FALSE;
  // GetDIBits requires that the bitmap is not selected into a device context, so the old one goes
  // back first.
  SelectObject(memory, previous);

  // 32 bits a pixel, top row first: BGRX.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height asks for the top row first; a positive one would give the picture upside
  // down.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint8_t> bgrx(static_cast<std::size_t>(width) * height * 4);
  const bool read = copied && GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), bgrx.data(),
                                        &info, DIB_RGB_COLORS) == height;
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (!read) return picture;

  picture.width = width;
  picture.height = height;
  picture.rgb.reserve(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t at = 0; at < bgrx.size(); at += 4) {
    // Turns BGRX into RGB: bytes 22 BA 36 00 become 36 BA 22.
    picture.rgb.insert(picture.rgb.end(), {bgrx[at + 2], bgrx[at + 1], bgrx[at]});
  }
  return picture;
}

}  // namespace shell_e2e
