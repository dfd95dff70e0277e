#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Gdi.h"
#include "platform/LastError.h"
#include "platform/Window.h"
#include "platform/posix/RectangleSet.h"

namespace plat::posix {

// Everything the platform knows about one top-level window. This is the truth: the screen
// (when there is one) is made to follow it, and headless runs have nothing else.
struct WindowState {
  std::string className;
  std::string title;
  WindowProcedure procedure = nullptr;
  std::uint32_t classStyle = 0;
  ClassCursor cursor = ClassCursor::None;
  // The window it belongs to (it stays above it), or null.
  WindowHandle owner = nullptr;
  // Without the Visible, Minimize and Maximize bits, which follow the fields below.
  std::uint32_t style = 0;
  Rect rect;    // screen coordinates
  Rect client;  // window coordinates, what NcCalcSize left of the window
  bool visible = false;
  bool minimized = false;
  bool maximized = false;
  Rect restoreRect;  // where a maximised window goes back to
  // The shape (window coordinates) and the region object that stands for it.
  std::optional<RectangleSet> region;
  RegionHandle regionHandle = nullptr;
  std::uint32_t regionVersion = 0;
  // The icon, 0x00RRGGBB, top row first.
  std::int32_t iconWidth = 0;
  std::int32_t iconHeight = 0;
  std::vector<std::uint32_t> icon;
  std::uint32_t iconVersion = 0;
  // The whole window's picture, 0x00RRGGBB, window-sized, and the part not yet on screen.
  std::vector<std::uint32_t> picture;
  std::int32_t pictureWidth = 0;
  std::int32_t pictureHeight = 0;
  Rect dirty;

  std::int32_t Width() const { return rect.right - rect.left; }
  std::int32_t Height() const { return rect.bottom - rect.top; }
  Rect ClientOnScreen() const {
    return {rect.left + client.left, rect.top + client.top, rect.left + client.right,
            rect.top + client.bottom};
  }
  void MarkDirty(const Rect& area);
  // Resizes the picture to the window, keeping what stays inside.
  void FitPicture();
};

struct ClassInfo {
  WindowProcedure procedure = nullptr;
  std::uint32_t classStyle = 0;
  std::uint32_t icon = 0;
  ClassCursor cursor = ClassCursor::None;
  ClassBackground background = ClassBackground::None;
};

class WindowRegistry {
 public:
  static WindowRegistry& Get();

  bool RegisterClass(const WindowClass& windowClass);
  std::optional<ClassInfo> FindClass(const char* className);

  WindowHandle Add(WindowState state);
  void Remove(WindowHandle window);

  // Runs the action on the window's state under the lock; false (LastError
  // InvalidWindowHandle) for an unknown window. The action must not call back into the
  // registry or into a window procedure.
  template <typename Action>
  bool With(WindowHandle window, Action&& action) {
    std::lock_guard lock(mutex_);
    const auto found = windows_.find(Id(window));
    if (found == windows_.end()) {
      SetLastError(error::InvalidWindowHandle);
      return false;
    }
    action(found->second);
    return true;
  }
  bool Exists(WindowHandle window);

  // Windows from the top of the stacking order down.
  std::vector<WindowHandle> StackingOrder();
  // Puts the window on top, with the windows it owns above it.
  void Raise(WindowHandle window);

  WindowHandle Active();
  void SetActive(WindowHandle window);
  WindowHandle Capture();
  void SetCapture(WindowHandle window);

 private:
  static std::uintptr_t Id(WindowHandle window) { return reinterpret_cast<std::uintptr_t>(window); }

  std::mutex mutex_;
  std::map<std::string, ClassInfo> classes_;
  std::map<std::uintptr_t, WindowState> windows_;
  std::vector<WindowHandle> stacking_;
  WindowHandle active_ = nullptr;
  WindowHandle capture_ = nullptr;
  std::uintptr_t nextId_ = 0x10000;
};

// Window behaviour shared by the window functions and the screen's event pump.

// Makes the window the active one: ActivateApp when the program had no active window, then
// Activate to the one that loses and the one that gains.
void ActivateWindow(WindowHandle window);
// The active window (if it is this one, or any with null) stops being active; with
// programLoses the program as a whole loses the focus (ActivateApp 0).
void DeactivateWindow(WindowHandle window, bool programLoses);
// NcPaint and Paint, then the picture to the screen.
void RepaintWindow(WindowHandle window);
// The window was minimised or restored by the window manager.
void NoteMinimized(WindowHandle window, bool minimized);
// The window was moved by someone else (the window manager): the state and Move follow.
void NoteMoved(WindowHandle window, std::int32_t x, std::int32_t y);
// The window's objects in the drawing tables (device contexts, its region) go with it.
void ForgetDrawingObjectsOf(WindowHandle window);

}  // namespace plat::posix
