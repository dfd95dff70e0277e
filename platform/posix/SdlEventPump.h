#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>

#include "platform/Messages.h"

union SDL_Event;
struct SDL_WindowEvent;
struct SDL_MouseMotionEvent;
struct SDL_MouseButtonEvent;
struct SDL_MouseWheelEvent;

namespace plat::posix {

class SdlKeyboard;
class SdlMouse;
class SdlWindows;
class WindowDrag;
class X11HotKeys;

// Turns SDL's events into window messages: window events, the mouse as Windows delivers it,
// the keyboard and global hot keys. Pumps and waits on the UI thread; other threads ask for
// changes, which the next pump takes up, and wake it.
class SdlEventPump {
 public:
  SdlEventPump(SdlWindows& windows, SdlMouse& mouse, WindowDrag& drag, SdlKeyboard& keyboard,
               X11HotKeys& hotKeys);
  SdlEventPump(const SdlEventPump&) = delete;
  SdlEventPump& operator=(const SdlEventPump&) = delete;

  // Nested calls do nothing.
  void Pump();
  // Sleeps until an SDL event arrives, Wake is called or the time passes.
  void WaitForEvents(int timeoutMs);
  // From any thread.
  void Wake();

  // From other threads: the window to follow its state, the cursor shown or hidden.
  void RequestUpdate(WindowHandle window);
  void RequestCursor(bool visible);

 private:
  void TakePendingChanges();
  void Handle(const SDL_Event& event);
  void HandleWindowEvent(const SDL_WindowEvent& event);
  void HandleMotion(const SDL_MouseMotionEvent& event);
  void HandleButton(const SDL_MouseButtonEvent& event);
  void HandleWheel(const SDL_MouseWheelEvent& event);
  void DeliverMouse(std::uint32_t clientMessage, Point screen, WParam flags);
  // The screen point of a position SDL reports relative to one of the windows.
  Point ScreenPointOf(std::uint32_t windowId, int x, int y);

  SdlWindows& windows_;
  SdlMouse& mouse_;
  WindowDrag& drag_;
  SdlKeyboard& keyboard_;
  X11HotKeys& hotKeys_;

  std::uint32_t wakeEvent_;
  std::atomic<bool> wakePending_{false};
  bool pumping_ = false;
  bool programLosingFocus_ = false;

  std::mutex pendingMutex_;
  std::set<WindowHandle> pendingUpdates_;
  std::optional<bool> pendingCursor_;
};

}  // namespace plat::posix
