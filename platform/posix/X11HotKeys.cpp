/*
 * Turns hot key registrations into passive key grabs on the X root window, and grabbed key presses
 * back into HotKey messages. Grab translates the virtual key and modifier bits into an X keycode
 * and mask, and adds an entry to hotKeys_ only when no grab failed. HandleSystemEvent looks up
 * presses in that list, while Ungrab and UngrabAllOf use the stored keycode and mask to release
 * the grabs before dropping the entries.
 */
#include "platform/posix/X11HotKeys.h"

#include <algorithm>
#include <optional>

#include "platform/Input.h"
#include "platform/LastError.h"

// SDL and X11 last: X11's macros would break the headers above.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/keysym.h>

#include "platform/posix/SdlX11Window.h"
#include "platform/posix/X11ErrorTrap.h"

namespace plat::posix {
namespace {

// The X key of a virtual key.
KeySym KeySymOfVirtualKey(std::uint32_t virtualKey) {
  // Both ranges run without gaps, so the offset carries over: F1 + 4 becomes XK_F1 + 4, which is
  // XK_F5.
  if (virtualKey >= vk::F1 && virtualKey <= vk::F1 + 23) return XK_F1 + (virtualKey - vk::F1);
  // The lower-case symbol stands for the key itself; Shift travels separately in the modifier
  // mask.
  if (virtualKey >= 'A' && virtualKey <= 'Z') return XK_a + (virtualKey - 'A');
  if (virtualKey >= '0' && virtualKey <= '9') return XK_0 + (virtualKey - '0');
  switch (virtualKey) {
    case vk::Space: return XK_space;
    case vk::Return: return XK_Return;
    case vk::Escape: return XK_Escape;
    case vk::Tab: return XK_Tab;
    case vk::Back: return XK_BackSpace;
    case vk::Left: return XK_Left;
    case vk::Up: return XK_Up;
    case vk::Right: return XK_Right;
    case vk::Down: return XK_Down;
    case vk::Snapshot: return XK_Print;
    case 0x13: return XK_Pause;
    case 0x2D: return XK_Insert;
    case 0x2E: return XK_Delete;
    case 0x24: return XK_Home;
    case 0x23: return XK_End;
    case 0x21: return XK_Prior;
    case 0x22: return XK_Next;
    default: return NoSymbol;
  }
}

// MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4, MOD_WIN 8.
unsigned int X11ModifiersOf(std::uint32_t modifiers) {
  // Modifiers 6 (control 2 and shift 4) give ControlMask | ShiftMask, which is 4 | 1 = 5.
  unsigned int mask = 0;
  if ((modifiers & 0x1) != 0) mask |= Mod1Mask;
  if ((modifiers & 0x2) != 0) mask |= ControlMask;
  if ((modifiers & 0x4) != 0) mask |= ShiftMask;
  if ((modifiers & 0x8) != 0) mask |= Mod4Mask;
  return mask;
}
// The state bits that count when a press is compared with a hot key; lock and mouse button bits
// fall away.
constexpr unsigned int kHotKeyModifierMask = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;
// A hot key must work whatever Caps Lock and Num Lock say.
constexpr unsigned int kIgnoredLocks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

}  // namespace

bool X11HotKeys::Grab(WindowHandle window, SDL_Window* sdl, int id, std::uint32_t modifiers,
                      std::uint32_t virtualKey) {
  const auto x11 = X11WindowOf(sdl);
  if (!x11) {
    SetLastError(sdl == nullptr ? error::InvalidWindowHandle : error::AccessDenied);
    return false;
  }
  const KeySym symbol = KeySymOfVirtualKey(virtualKey);
  // X keycodes start at 8, so 0 can stand both for a key without a symbol and for a symbol the
  // keyboard lacks.
  const unsigned int keycode = symbol != NoSymbol ? XKeysymToKeycode(x11->display, symbol) : 0;
  if (keycode == 0) {
    SetLastError(error::InvalidParameter);
    return false;
  }
  const unsigned int mask = X11ModifiersOf(modifiers);
  // An id may be used once per window, and a key combination once across all windows. The list has
  // to catch the second case itself, because X reports no error when a client repeats its own
  // grab.
  const bool taken = std::any_of(hotKeys_.begin(), hotKeys_.end(), [&](const HotKey& hotKey) {
    return (hotKey.window == window && hotKey.id == id) ||
           (hotKey.keycode == keycode && hotKey.mask == mask);
  });
  if (taken) {
    SetLastError(error::HotKeyAlreadyRegistered);
    return false;
  }
  const ::Window root = DefaultRootWindow(x11->display);
  X11ErrorTrap trap(x11->display);
  // X matches a grab's modifiers exactly, so every combination of the two locks needs a grab of
  // its own.
  for (const unsigned int locks : kIgnoredLocks) {
    XGrabKey(x11->display, static_cast<int>(keycode), mask | locks, root, False, GrabModeAsync,
             GrabModeAsync);
  }
  if (trap.Failed()) {
    // Another program holds the key.
    for (const unsigned int locks : kIgnoredLocks) {
      // Some of the grabs may have succeeded before one failed; a leftover would keep swallowing
      // the key without an entry here.
      XUngrabKey(x11->display, static_cast<int>(keycode), mask | locks, root);
    }
    trap.Failed();
    SetLastError(error::HotKeyAlreadyRegistered);
    return false;
  }
  // Keycode and mask serve matching and release; the caller's modifiers and virtual key are kept
  // for the message.
  hotKeys_.push_back(HotKey{window, id, modifiers, virtualKey, keycode, mask});
  return true;
}

bool X11HotKeys::Ungrab(WindowHandle window, SDL_Window* sdl, int id) {
  const auto found = std::find_if(hotKeys_.begin(), hotKeys_.end(), [&](const HotKey& hotKey) {
    return hotKey.window == window && hotKey.id == id;
  });
  if (found == hotKeys_.end()) return false;
  // Release reads the entry in place, so it has to come before the erase.
  Release(*found, sdl);
  hotKeys_.erase(found);
  return true;
}

void X11HotKeys::UngrabAllOf(WindowHandle window, SDL_Window* sdl) {
  for (const HotKey& hotKey : hotKeys_) {
    if (hotKey.window == window) Release(hotKey, sdl);
  }
  std::erase_if(hotKeys_, [&](const HotKey& hotKey) { return hotKey.window == window; });
}

void X11HotKeys::Release(const HotKey& hotKey, SDL_Window* sdl) {
  const auto x11 = X11WindowOf(sdl);
  if (!x11) return;
  const ::Window root = DefaultRootWindow(x11->display);
  for (const unsigned int locks : kIgnoredLocks) {
    XUngrabKey(x11->display, static_cast<int>(hotKey.keycode), hotKey.mask | locks, root);
  }
  // Xlib only queues the ungrabs; flushing hands the keys back now instead of at some later X
  // call.
  XFlush(x11->display);
}

void X11HotKeys::HandleSystemEvent(const SDL_SysWMEvent& event) const {
  if (event.msg == nullptr || event.msg->subsystem != SDL_SYSWM_X11) return;
  const XEvent& xevent = event.msg->msg.x11.event;
  if (xevent.type != KeyPress) return;
  const XKeyEvent& press = xevent.xkey;
  // The grabs sit on the root window, so their presses name it as the event window.
  if (press.window != DefaultRootWindow(press.display)) return;
  for (const HotKey& hotKey : hotKeys_) {
    // With Num Lock on, Ctrl+Shift arrives as state 0x15; the mask leaves 0x05, which equals the
    // stored mask.
    if (hotKey.keycode == press.keycode && (press.state & kHotKeyModifierMask) == hotKey.mask) {
      PostWindowMessage(hotKey.window, msg::HotKey, static_cast<WParam>(hotKey.id),
                        MakeLParam(static_cast<std::int32_t>(hotKey.modifiers),
                                   static_cast<std::int32_t>(hotKey.virtualKey)));
    }
  }
}

}  // namespace plat::posix
