#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/DeviceContext.h"
#include "platform/Gdi.h"
#include "platform/Handles.h"
#include "platform/Window.h"
#include "platform/win32/WindowsApi.h"

// What the platform keeps for each window beside the system's own state. Every window has a
// picture of its own: a 5-6-5 bitmap the size of the window, frame included. Drawing through
// the platform goes into the picture and from there onto the screen, so the picture is what
// the window shows, can be read back (screenshots), and survives while the window is hidden.

namespace plat::win32 {

HWND AsWindow(WindowHandle window);
WindowHandle AsHandle(HWND window);

class WindowPicture {
 public:
  WindowPicture();
  ~WindowPicture();
  WindowPicture(const WindowPicture&) = delete;
  WindowPicture& operator=(const WindowPicture&) = delete;

  // Runs draw(memory DC) on the picture, which is first fitted to the window's size, then
  // shows the changed rectangle (window coordinates) on the screen when the window is shown.
  // Any thread may draw; one drawing runs at a time.
  template <typename Draw>
  bool Paint(HWND window, Draw draw) {
    std::lock_guard lock(mutex_);
    if (!FitLocked(window)) return false;
    RECT changed{};
    if (!draw(memory_, changed)) return false;
    ShowLocked(window, changed);
    return true;
  }

  // Copies the picture's rectangle (window coordinates) onto the screen again.
  void Show(HWND window, const RECT& rect);
  bool Read(HWND window, plat::WindowPicture& picture);

 private:
  // Gives the picture the window's size; what it held stays at the top left.
  bool FitLocked(HWND window);
  void ShowLocked(HWND window, RECT rect);

  std::mutex mutex_;
  HDC memory_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ original_ = nullptr;
  void* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

// The state of a window, made with its first message and gone with NcDestroy.
struct WindowState {
  WindowProcedure procedure = nullptr;
  WindowPicture picture;
  // The region the program gave the window (the system holds a copy of its own).
  HRGN region = nullptr;
};

WindowState* StateOf(HWND window);

// The offset of the client area in the window, and the client area's size.
bool ClientArea(HWND window, RECT& areaInWindow);

// Drawing objects: device contexts as the platform hands them out.
struct DrawingContext {
  HWND window = nullptr;
  // Frame included (window coordinates) or the client area (client coordinates).
  bool wholeWindow = false;
  // The limit of drawing in the context's coordinates; null: its whole area.
  HRGN clip = nullptr;
};

DeviceContextHandle AddDrawingContext(HWND window, bool wholeWindow);
// Runs use(context) while the context is open; false when it is not.
bool WithDrawingContext(DeviceContextHandle handle, const std::function<bool(DrawingContext&)>& use);
bool RemoveDrawingContext(DeviceContextHandle handle);

// Where the context's origin lies in the window, and the region (window coordinates) that
// drawing through it may touch. The caller deletes the region.
HRGN DrawingArea(const DrawingContext& context, POINT& origin);

// Regions the program gave to windows: theirs now, not the program's to delete.
bool IsWindowOwnedRegion(HRGN region);
// Keeps the region as the window's, deleting the one it had before (null: none).
void SetWindowOwnedRegion(HWND window, HRGN region);

}  // namespace plat::win32
