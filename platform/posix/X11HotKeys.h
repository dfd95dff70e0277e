#pragma once

#include <cstdint>
#include <vector>

#include "platform/Messages.h"

struct SDL_SysWMEvent;
struct SDL_Window;

namespace plat::posix {

// Global hot keys through passive grabs on the root window; a press of one becomes a
// HotKey message to the window that registered it. UI thread only.
class X11HotKeys {
 public:
  // The window's SDL window is where the X display comes from; null when it has none.
  // False with LastError set: an unknown window, a key X has no code for, or a key and
  // modifiers that this or another program holds already.
  bool Grab(WindowHandle window, SDL_Window* sdl, int id, std::uint32_t modifiers,
            std::uint32_t virtualKey);
  // False when the window has no hot key of that id.
  bool Ungrab(WindowHandle window, SDL_Window* sdl, int id);
  void UngrabAllOf(WindowHandle window, SDL_Window* sdl);

  // Posts the HotKey messages of a key press that X reported on the root window.
  void HandleSystemEvent(const SDL_SysWMEvent& event) const;

 private:
  struct HotKey {
    WindowHandle window;
    int id;
    std::uint32_t modifiers;
    std::uint32_t virtualKey;
    unsigned int keycode;
    unsigned int mask;
  };

  static void Release(const HotKey& hotKey, SDL_Window* sdl);

  std::vector<HotKey> hotKeys_;
};

}  // namespace plat::posix
