#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/Messages.h"
#include "platform/Window.h"

struct SDL_Window;
struct SDL_WindowEvent;
struct _XDisplay;

namespace plat::posix {

// The SDL windows of the program's top-level windows, each following the state the window
// registry keeps of its window. UI thread only.
class SdlWindows {
 public:
  SdlWindows() = default;
  ~SdlWindows();
  SdlWindows(const SdlWindows&) = delete;
  SdlWindows& operator=(const SdlWindows&) = delete;

  // Makes the window's SDL window, hidden until its state shows it. The X display it is on;
  // null when it could not be made or is not on X11.
  _XDisplay* Add(WindowHandle window);
  // False when the window had none.
  bool Remove(WindowHandle window);

  WindowHandle HandleOf(std::uint32_t windowId) const;
  // Null for a window without one.
  SDL_Window* SdlOf(WindowHandle window) const;

  // Makes the SDL window follow its state (place, size, visibility, shape, icon, title) and
  // shows the part of its picture not yet shown.
  void Update(WindowHandle window);
  // Raises the window and gives it the keyboard focus.
  void Focus(WindowHandle window);

  // What happened to one of the windows on the screen: shown again, moved or iconified from
  // outside, closed by the window manager. A move while the window is dragged is the drag's.
  void HandleEvent(WindowHandle window, const SDL_WindowEvent& event, bool dragged);

 private:
  struct NativeWindow {
    SDL_Window* sdl = nullptr;
    Rect rect;
    bool mapped = false;
    bool iconified = false;  // minimised through a window manager
    std::uint32_t regionVersion = 0;
    std::uint32_t iconVersion = 0;
    std::string title;
    // Places we moved the window to: their echoes from the X server are no outside moves.
    std::deque<Point> askedPositions;
  };

  NativeWindow* Find(WindowHandle window);
  const NativeWindow* Find(WindowHandle window) const;
  void UpdateVisibility(WindowHandle window, NativeWindow& native, bool shown, bool minimized);
  void Flush(WindowHandle window, NativeWindow& native);
  static void ApplyIcon(const NativeWindow& native, std::int32_t width, std::int32_t height,
                        const std::vector<std::uint32_t>& pixels);

  std::map<WindowHandle, NativeWindow> natives_;
  std::map<std::uint32_t, WindowHandle> byId_;
};

}  // namespace plat::posix
