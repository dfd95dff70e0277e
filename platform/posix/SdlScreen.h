#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Messages.h"
#include "platform/SystemInfo.h"

namespace plat::posix {

class SdlEventPump;
class SdlKeyboard;
class SdlMouse;
class SdlWindows;
class WindowDrag;
class X11HotKeys;

// The screen: SDL2 windows on X11 for the program's top-level windows, and the event pump
// that turns SDL's events into window messages. Everything that touches SDL runs on the
// thread that opened the screen (the one that created the first window); other threads only
// change window state, which the screen takes up at its next pump. Each concern is a part of
// its own with its own state; the screen puts them together and keeps them to the UI thread.
class SdlScreen {
 public:
  // The screen, opened on first use; null when headless or when no display can be opened
  // (then every window stays off-screen).
  static SdlScreen* Get();
  // The screen if it is open already; never opens it.
  static SdlScreen* IfOpen();

  // Only Get makes one.
  struct OpenKey {
   private:
    OpenKey() = default;
    friend class SdlScreen;
  };
  explicit SdlScreen(OpenKey);
  ~SdlScreen();
  SdlScreen(const SdlScreen&) = delete;
  SdlScreen& operator=(const SdlScreen&) = delete;

  bool OnUiThread() const;

  void AddWindow(WindowHandle window);
  void RemoveWindow(WindowHandle window);
  // Makes the window on the screen follow its state (place, size, visibility, shape, icon,
  // title) and shows the part of its picture not yet shown.
  void Update(WindowHandle window);
  // Asks for the keyboard focus for the window.
  void Focus(WindowHandle window);
  // The SDL window, for owning message boxes; null off the UI thread or for unknown windows.
  void* NativeWindow(WindowHandle window);

  // Turns waiting SDL events into messages (UI thread only; nested calls do nothing).
  void Pump();
  // Sleeps until an SDL event arrives, Wake is called or the time passes (UI thread only).
  void WaitForEvents(int timeoutMs);
  // Wakes WaitForEvents from any thread.
  void Wake();

  // The mouse in screen coordinates (the last one seen when asked off the UI thread).
  Point CursorPosition();
  void ShowCursor(bool visible);
  void CaptureMouse(bool on);
  // Moves the window with the mouse until the left button goes up (the default handling of
  // a press on the caption: bare X servers have no window manager to do it).
  void BeginDrag(WindowHandle window, Point screenPoint);
  void EndDrag();

  // A global hot key through a passive grab on the root window; false with LastError set.
  bool GrabHotKey(WindowHandle window, int id, std::uint32_t modifiers, std::uint32_t virtualKey);
  bool UngrabHotKey(WindowHandle window, int id);
  void UngrabHotKeysOf(WindowHandle window);

  // What the key of this key-down message typed, as the pump saw it: its text (GBK; empty
  // when the key types nothing by itself) and whether Ctrl was held. Nothing for a message
  // that did not come from the keyboard.
  struct TypedText {
    std::string text;
    bool controlHeld = false;
  };
  std::optional<TypedText> TakeTypedText(const Message& keyDown);

  std::vector<DisplayMode> DisplayModes();
  std::optional<DisplayMode> DesktopMode();

 private:
  std::thread::id uiThread_ = std::this_thread::get_id();
  std::unique_ptr<SdlMouse> mouse_;
  std::unique_ptr<SdlWindows> windows_;
  std::unique_ptr<WindowDrag> drag_;
  std::unique_ptr<X11HotKeys> hotKeys_;
  std::unique_ptr<SdlKeyboard> keyboard_;
  std::unique_ptr<SdlEventPump> events_;
};

}  // namespace plat::posix
