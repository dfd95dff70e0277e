/*
 * Answers the program's questions about keyboard, pointer, mouse capture and hot keys. Capture is
 * recorded in the window registry and key states come from the shared key table, while the pointer
 * and hot keys go to the SDL screen when one is open. Without a screen the pointer sits at the
 * origin, capture is still tracked and hot keys are refused.
 */
#include "platform/Input.h"

#include <mutex>

#include "platform/LastError.h"
#include "platform/Window.h"
#include "platform/posix/KeyboardMapping.h"
#include "platform/posix/SdlScreen.h"
#include "platform/posix/WindowRegistry.h"

namespace plat {
namespace {

// The pointer is visible only while the program shows it and the window wants the arrow.
std::mutex g_cursorMutex;
bool g_cursorShown = true;
bool g_arrowWanted = true;

// Both setters change their flag first and then call this. The flags are read together under the
// lock, which is released before the screen is called.
void ApplyCursor() {
  bool visible = false;
  {
    std::lock_guard lock(g_cursorMutex);
    visible = g_cursorShown && g_arrowWanted;
  }
  if (posix::SdlScreen* screen = posix::SdlScreen::IfOpen()) screen->ShowCursor(visible);
}

}  // namespace

std::int16_t GetKeyState(std::uint32_t virtualKey) { return posix::KeyStates().State(virtualKey); }

bool GetCursorPosition(Point& point) {
  if (posix::SdlScreen* screen = posix::SdlScreen::IfOpen()) {
    point = screen->CursorPosition();
  } else {
    // Off-screen there is no mouse: it rests at the screen's origin.
    point = Point{};
  }
  return true;
}

void ShowSystemCursor(bool show) {
  {
    std::lock_guard lock(g_cursorMutex);
    g_cursorShown = show;
  }
  ApplyCursor();
}

void SetArrowCursor(bool arrow) {
  {
    std::lock_guard lock(g_cursorMutex);
    g_arrowWanted = arrow;
  }
  ApplyCursor();
}

// Null can mean a refused window or simply that no window had the capture before; only the former
// sets the last error here.
WindowHandle SetMouseCapture(WindowHandle window) {
  if (!IsWindow(window)) {
    SetLastError(error::InvalidWindowHandle);
    return nullptr;
  }
  // Must be read before SetCapture replaces it.
  const WindowHandle previous = posix::WindowRegistry::Get().Capture();
  posix::WindowRegistry::Get().SetCapture(window);
  if (posix::SdlScreen* screen = posix::SdlScreen::IfOpen()) screen->CaptureMouse(true);
  return previous;
}

// Succeeds even when no window holds the capture.
bool ReleaseMouseCapture() {
  posix::WindowRegistry::Get().SetCapture(nullptr);
  if (posix::SdlScreen* screen = posix::SdlScreen::IfOpen()) screen->CaptureMouse(false);
  return true;
}

WindowHandle GetMouseCapture() { return posix::WindowRegistry::Get().Capture(); }

bool RegisterHotKey(WindowHandle window, int id, std::uint32_t modifiers, std::uint32_t virtualKey) {
  if (!IsWindow(window)) {
    SetLastError(error::InvalidWindowHandle);
    return false;
  }
  posix::SdlScreen* screen = posix::SdlScreen::IfOpen();
  if (screen == nullptr) {
    // Off-screen there is no keyboard to take a key from.
    SetLastError(error::AccessDenied);
    return false;
  }
  return screen->GrabHotKey(window, id, modifiers, virtualKey);
}

// Without a screen no hot key can have been registered, so the answer is false.
bool UnregisterHotKey(WindowHandle window, int id) {
  posix::SdlScreen* screen = posix::SdlScreen::IfOpen();
  return screen != nullptr && screen->UngrabHotKey(window, id);
}

}  // namespace plat
