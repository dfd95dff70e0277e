#include "platform/Input.h"

#include "platform/Environment.h"
#include "platform/win32/WindowsApi.h"

namespace plat {

std::int16_t GetKeyState(std::uint32_t virtualKey) {
  return static_cast<std::int16_t>(::GetKeyState(static_cast<int>(virtualKey)));
}

bool GetCursorPosition(Point& point) {
  POINT position{};
  if (IsHeadless() || !::GetCursorPos(&position)) {
    // Off-screen there is no mouse: it rests at the screen's origin.
    point = Point{};
    return true;
  }
  point = Point{position.x, position.y};
  return true;
}

void ShowSystemCursor(bool show) {
  // The system keeps a count; the pointer shows while it is not negative.
  if (show) {
    while (::ShowCursor(TRUE) < 0) {
    }
  } else {
    while (::ShowCursor(FALSE) >= 0) {
    }
  }
}

void SetArrowCursor(bool arrow) {
  ::SetCursor(arrow ? ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)) : nullptr);
}

WindowHandle SetMouseCapture(WindowHandle window) {
  return reinterpret_cast<WindowHandle>(::SetCapture(reinterpret_cast<HWND>(window)));
}

bool ReleaseMouseCapture() { return ::ReleaseCapture() != FALSE; }

WindowHandle GetMouseCapture() { return reinterpret_cast<WindowHandle>(::GetCapture()); }

bool RegisterHotKey(WindowHandle window, int id, std::uint32_t modifiers, std::uint32_t virtualKey) {
  if (IsHeadless()) {
    // Off-screen there is no keyboard to take a key from.
    ::SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return ::RegisterHotKey(reinterpret_cast<HWND>(window), id, modifiers, virtualKey) != FALSE;
}

bool UnregisterHotKey(WindowHandle window, int id) {
  return ::UnregisterHotKey(reinterpret_cast<HWND>(window), id) != FALSE;
}

}  // namespace plat
