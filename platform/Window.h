#pragma once

#include <cstdint>

#include "platform/Api.h"
#include "platform/Handles.h"
#include "platform/Messages.h"

namespace plat {

using WindowProcedure = LResult (*)(WindowHandle, std::uint32_t, WParam, LParam);

// Window styles with their Windows values.
namespace style {
inline constexpr std::uint32_t Popup = 0x80000000;
inline constexpr std::uint32_t Child = 0x40000000;
inline constexpr std::uint32_t Minimize = 0x20000000;
inline constexpr std::uint32_t Visible = 0x10000000;
inline constexpr std::uint32_t ClipSiblings = 0x04000000;
inline constexpr std::uint32_t ClipChildren = 0x02000000;
inline constexpr std::uint32_t Maximize = 0x01000000;
inline constexpr std::uint32_t Caption = 0x00C00000;
inline constexpr std::uint32_t SysMenu = 0x00080000;
inline constexpr std::uint32_t ThickFrame = 0x00040000;
inline constexpr std::uint32_t MinimizeBox = 0x00020000;
inline constexpr std::uint32_t MaximizeBox = 0x00010000;
}  // namespace style

// ShowWindow commands.
namespace show {
inline constexpr int Hide = 0;
inline constexpr int Normal = 1;
inline constexpr int Minimized = 2;
inline constexpr int Maximized = 3;
inline constexpr int Show = 5;
inline constexpr int Minimize = 6;
inline constexpr int Restore = 9;
}  // namespace show

struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

// The pointer a class shows over its windows' client area (as DefaultWindowProcedure's
// SetCursor sets it), and the background its windows start with.
enum class ClassCursor { None, Arrow };
enum class ClassBackground { None, Black };

struct WindowClass {
  const char* className = nullptr;
  WindowProcedure procedure = nullptr;
  InstanceHandle instance = nullptr;
  std::uint32_t classStyle = 0;
  // Icon resource that the class's windows show, large and small; 0: the program's icon.
  std::uint32_t icon = 0;
  ClassCursor cursor = ClassCursor::None;
  ClassBackground background = ClassBackground::None;
};

// Registers a class; false with LastError ClassAlreadyExists for a taken name.
PLATFORM_API bool RegisterWindowClass(const WindowClass& windowClass);
// What the system keeps of the window's class (the name and instance are not filled in);
// false for a window that does not exist.
PLATFORM_API bool GetWindowClassOf(WindowHandle window, WindowClass& windowClass);

// Creates a top-level window of a registered class; its procedure receives NcCreate and
// Create before this returns. Null with LastError when the class is unknown or Create
// answers -1. On an X display each window is a borderless window of its own, which shows the
// window's whole picture (frame and client area) and takes its region as its shape. With
// VELMORA_HEADLESS=1, or without a display, windows exist off-screen and are never shown; they
// receive the same messages and keep the same picture (ReadWindowPicture).
// The thread that creates the first window owns the screen: input and window events become
// messages inside its PeekWindowMessage and WaitWindowMessage, and windows created on other
// threads stay off-screen. Other threads may still draw on and change every window.
// A window with an owner has no taskbar button of its own and stays above its owner (on
// Windows it is minimised with it; on an X display it is transient for it, and the window
// manager treats it so).
PLATFORM_API WindowHandle CreateTopLevelWindow(const char* className, const char* title,
                                               std::uint32_t style, std::int32_t x,
                                               std::int32_t y, std::int32_t width,
                                               std::int32_t height, InstanceHandle instance,
                                               WindowHandle owner = nullptr);
// The window's owner, or null.
PLATFORM_API WindowHandle GetWindowOwner(WindowHandle window);
// Sends Destroy to the window and forgets it.
PLATFORM_API bool DestroyWindow(WindowHandle window);
PLATFORM_API bool IsWindow(WindowHandle window);
// Returns whether the window was visible before. As on Windows: showing activates the window
// (ActivateApp, Activate) and paints it (NcPaint, Paint); hiding and minimising deactivate
// it; minimise, maximise and restore send Size with their size type, a maximise after
// GetMinMaxInfo with the size and place it answers. A minimised window stays visible.
PLATFORM_API bool ShowWindow(WindowHandle window, int command);
PLATFORM_API bool UpdateWindow(WindowHandle window);
PLATFORM_API bool IsWindowVisible(WindowHandle window);
PLATFORM_API bool GetWindowRect(WindowHandle window, Rect& rect);
// Sends Move (the client area's screen position) and Size (the client area's size) for what
// changed; a new size asks NcCalcSize first.
PLATFORM_API bool MoveWindow(WindowHandle window, std::int32_t x, std::int32_t y,
                             std::int32_t width, std::int32_t height, bool repaint);
PLATFORM_API std::uint32_t GetWindowStyle(WindowHandle window);
PLATFORM_API std::uint32_t SetWindowStyle(WindowHandle window, std::uint32_t style);

// The client area in client coordinates (left and top 0). The client area is what the
// window's NcCalcSize answer leaves of the window: the procedure receives NcCalcSize with
// wParam 0 and lParam pointing to the window rectangle (screen coordinates), shrinks it, and
// the platform asks again whenever the frame changes (SetWindowPosition with FrameChanged).
PLATFORM_API bool GetClientRect(WindowHandle window, Rect& rect);
PLATFORM_API bool ClientToScreen(WindowHandle window, Point& point);
PLATFORM_API bool ScreenToClient(WindowHandle window, Point& point);

// SetWindowPos flags, with their Windows values.
namespace position {
inline constexpr std::uint32_t NoSize = 0x0001;
inline constexpr std::uint32_t NoMove = 0x0002;
inline constexpr std::uint32_t NoZOrder = 0x0004;
inline constexpr std::uint32_t NoActivate = 0x0010;
inline constexpr std::uint32_t FrameChanged = 0x0020;
}  // namespace position
PLATFORM_API bool SetWindowPosition(WindowHandle window, std::int32_t x, std::int32_t y,
                                    std::int32_t width, std::int32_t height, std::uint32_t flags);

PLATFORM_API bool IsMinimized(WindowHandle window);
PLATFORM_API bool IsMaximized(WindowHandle window);
// The window that has the keyboard focus among this program's windows, or null.
PLATFORM_API WindowHandle GetActiveWindow();
// This program's top-level window under the screen point, or null.
PLATFORM_API WindowHandle WindowFromPoint(const Point& screenPoint);
// Repaints the frame (NcPaint) and the client area (Paint) now.
PLATFORM_API bool RedrawWindow(WindowHandle window);

// What a window procedure does with the messages it does not handle itself, as Windows does it:
// Close destroys the window; SysCommand Close sends Close, Minimize/Maximize/Restore show the
// window so; SysKeyDown Alt+F4 sends SysCommand Close; NcLButtonDown on the caption drags the
// window with the mouse until the button goes up (unless the window holds the mouse capture:
// then it tracks the mouse itself, as caption buttons do); NcHitTest answers Client inside
// the client area and Nowhere elsewhere; NcCalcSize leaves the rectangle as it is; SetCursor
// shows the class's cursor and answers 1, or for a class without one leaves the pointer as it
// is and answers 0; NcCreate answers 1; everything else answers 0.
PLATFORM_API LResult DefaultWindowProcedure(WindowHandle window, std::uint32_t id,
                                            WParam wParam, LParam lParam);

}  // namespace plat
