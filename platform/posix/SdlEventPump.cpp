/*
 * Takes SDL events and turns them into window messages. Pump applies the changes other threads
 * asked for, then drains SDL's queue through Handle, which passes each event on by type. Mouse
 * positions become screen points before DeliverMouse chooses the window; a running window drag
 * takes over motion and the left release. A focus loss deactivates the window at once, but the
 * program as a whole only after the queue is empty and no window has become active.
 */
#include "platform/posix/SdlEventPump.h"

#include <algorithm>

#include "platform/Window.h"
#include "platform/posix/KeyboardMapping.h"
#include "platform/posix/SdlKeyboard.h"
#include "platform/posix/SdlMouse.h"
#include "platform/posix/SdlWindows.h"
#include "platform/posix/WindowDrag.h"
#include "platform/posix/WindowRegistry.h"
#include "platform/posix/X11HotKeys.h"

#include <SDL.h>

namespace plat::posix {
namespace {

constexpr std::uint32_t kClassDoubleClicks = 0x0008;  // CS_DBLCLKS

// Windows numbers down, up and double click in a row: 0x204, 0x205 and 0x206 for the right button.
// Any button but right and middle counts as left, so HandleButton drops the others first.
std::uint32_t MouseMessageOf(Uint8 button, bool down, bool doubleClick) {
  std::uint32_t base = msg::LButtonDown;
  if (button == SDL_BUTTON_RIGHT) base = msg::RButtonDown;
  if (button == SDL_BUTTON_MIDDLE) base = msg::MButtonDown;
  if (!down) return base + 1;
  return doubleClick ? base + 2 : base;
}

// The non-client counterpart of a client mouse message (WM_MOUSEMOVE 0x200 -> 0xA0, ...).
std::uint32_t NonClientMessageOf(std::uint32_t clientMessage) {
  return clientMessage - msg::MouseMove + msg::NcMouseMove;
}

WParam MouseFlags(Uint32 buttons) {
  const SDL_Keymod mod = SDL_GetModState();
  return MouseKeyFlags((buttons & SDL_BUTTON_LMASK) != 0, (buttons & SDL_BUTTON_RMASK) != 0,
                       (buttons & SDL_BUTTON_MMASK) != 0, (mod & KMOD_SHIFT) != 0,
                       (mod & KMOD_CTRL) != 0);
}

}  // namespace

// The five helpers are held by reference and must outlive the pump. The wake event gets a type of
// its own from SDL.
SdlEventPump::SdlEventPump(SdlWindows& windows, SdlMouse& mouse, WindowDrag& drag,
                           SdlKeyboard& keyboard, X11HotKeys& hotKeys)
    : windows_(windows),
      mouse_(mouse),
      drag_(drag),
      keyboard_(keyboard),
      hotKeys_(hotKeys),
      wakeEvent_(SDL_RegisterEvents(1)) {}

void SdlEventPump::Pump() {
  // Handlers send messages to window code, which may pump again; the inner call returns at once.
  if (pumping_) return;
  pumping_ = true;
  TakePendingChanges();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    // Must precede Handle: it clears the mark that ties text to the last key press, and HandleKey
    // sets that mark again. The other way round, typed text would lose its key.
    keyboard_.NoteEvent(event.type);
    Handle(event);
  }
  // Follows the mouse once per pump even if no motion event came.
  if (drag_.Dragged() != nullptr) drag_.Follow();
  if (programLosingFocus_ && WindowRegistry::Get().Active() == nullptr) {
    DeactivateWindow(nullptr, true);
  }
  programLosingFocus_ = false;
  pumping_ = false;
}

void SdlEventPump::WaitForEvents(int timeoutMs) {
  // A drag is followed by polling the mouse.
  constexpr int kDragPollMs = 10;
  // With a null event SDL leaves what arrived in the queue, where Pump finds it.
  SDL_WaitEventTimeout(nullptr,
                       drag_.Dragged() != nullptr ? std::min(timeoutMs, kDragPollMs) : timeoutMs);
}

void SdlEventPump::Wake() {
  // The flag stays true until Handle meets the wake event, so a burst of calls pushes one event.
  if (wakePending_.exchange(true)) return;
  SDL_Event event{};
  event.type = wakeEvent_;
  SDL_PushEvent(&event);
}

void SdlEventPump::RequestUpdate(WindowHandle window) {
  {
    std::lock_guard lock(pendingMutex_);
    // A set, so several requests for one window before the next pump cost one Update.
    pendingUpdates_.insert(window);
  }
  Wake();
}

void SdlEventPump::RequestCursor(bool visible) {
  {
    std::lock_guard lock(pendingMutex_);
    // A later request overwrites an earlier one; only the last is applied.
    pendingCursor_ = visible;
  }
  Wake();
}

void SdlEventPump::TakePendingChanges() {
  std::set<WindowHandle> updates;
  std::optional<bool> cursor;
  {
    std::lock_guard lock(pendingMutex_);
    // Swapped out under the lock and applied after it is released, so Update may itself lead to a
    // new request without locking the mutex twice.
    updates.swap(pendingUpdates_);
    cursor.swap(pendingCursor_);
  }
  for (const WindowHandle window : updates) windows_.Update(window);
  if (cursor) SDL_ShowCursor(*cursor ? SDL_ENABLE : SDL_DISABLE);
}

void SdlEventPump::Handle(const SDL_Event& event) {
  // The type is known only at run time and cannot be a case label.
  if (event.type == wakeEvent_) {
    wakePending_ = false;
    return;
  }
  switch (event.type) {
    case SDL_WINDOWEVENT: HandleWindowEvent(event.window); break;
    case SDL_MOUSEMOTION: HandleMotion(event.motion); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: HandleButton(event.button); break;
    case SDL_MOUSEWHEEL: HandleWheel(event.wheel); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const WindowHandle window = windows_.HandleOf(event.key.windowID);
      keyboard_.HandleKey(event.key, window != nullptr ? window : WindowRegistry::Get().Active());
      break;
    }
    case SDL_TEXTINPUT: keyboard_.HandleText(event.text); break;
    case SDL_SYSWMEVENT: hotKeys_.HandleSystemEvent(event.syswm); break;
    default: break;
  }
}

void SdlEventPump::HandleWindowEvent(const SDL_WindowEvent& event) {
  const WindowHandle window = windows_.HandleOf(event.windowID);
  if (windows_.SdlOf(window) == nullptr) return;
  switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: {
      // Moving between two of the program's windows gives a loss and then a gain. Clearing the
      // flag here keeps Pump from deactivating the whole program.
      programLosingFocus_ = false;
      bool visible = false;
      WindowRegistry::Get().With(window, [&](WindowState& state) { visible = state.visible; });
      // The state is copied out first, so activation runs outside the registry's callback. Hidden
      // windows and the one already active are passed over.
      if (visible && WindowRegistry::Get().Active() != window) ActivateWindow(window);
      break;
    }
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (WindowRegistry::Get().Active() == window) {
        DeactivateWindow(window, false);
        programLosingFocus_ = true;
      }
      // Done for any window that loses the focus, active or not, so that no key stays marked as
      // held.
      KeyStates().ReleaseAll();
      break;
    default:
      windows_.HandleEvent(window, event, drag_.Dragged() == window);
      break;
  }
}

void SdlEventPump::HandleMotion(const SDL_MouseMotionEvent& event) {
  if (drag_.Dragged() != nullptr) {
    drag_.Follow();
    return;
  }
  const Point screen = ScreenPointOf(event.windowID, event.x, event.y);
  DeliverMouse(msg::MouseMove, screen, MouseFlags(event.state));
}

void SdlEventPump::HandleButton(const SDL_MouseButtonEvent& event) {
  const bool down = event.type == SDL_MOUSEBUTTONDOWN;
  const Point screen = ScreenPointOf(event.windowID, event.x, event.y);
  if (event.button == SDL_BUTTON_LEFT && !down && drag_.Dragged() != nullptr) {
    // The press started a drag of the window; its release ends it and is no message.
    drag_.Follow();
    drag_.End();
    return;
  }
  const std::uint32_t buttonKey = event.button == SDL_BUTTON_LEFT     ? 0x01u
                                  : event.button == SDL_BUTTON_RIGHT  ? 0x02u
                                  : event.button == SDL_BUTTON_MIDDLE ? 0x04u
                                                                      : 0u;
  // Other buttons end here, before MouseMessageOf would take them for the left one.
  if (buttonKey == 0) return;
  if (down) {
    KeyStates().Press(buttonKey, false);
  } else {
    KeyStates().Release(buttonKey, false);
  }
  // The same choice DeliverMouse makes; it is needed early because the target's class decides
  // about double clicks.
  const WindowHandle target = WindowRegistry::Get().Capture() != nullptr
                                  ? WindowRegistry::Get().Capture()
                                  : WindowFromPoint(screen);
  std::uint32_t classStyle = 0;
  if (target != nullptr) {
    WindowRegistry::Get().With(target, [&](WindowState& state) { classStyle = state.classStyle; });
  }
  // SDL counts quick presses 1, 2, 3, 4. Even ones become double clicks, so the third is a plain
  // press again, and only classes with CS_DBLCLKS get them.
  const bool doubleClick = down && event.clicks % 2 == 0 && (classStyle & kClassDoubleClicks) != 0;
  DeliverMouse(MouseMessageOf(event.button, down, doubleClick), screen,
               MouseFlags(SDL_GetMouseState(nullptr, nullptr)));
}

// Windows' way with a mouse message: to the window that holds the capture (client
// coordinates), else to the window under the mouse after NcHitTest and SetCursor, as a
// client or a non-client message by the hit code.
void SdlEventPump::DeliverMouse(std::uint32_t clientMessage, Point screen, WParam flags) {
  const WindowHandle capture = WindowRegistry::Get().Capture();
  if (capture != nullptr) {
    Point client = screen;
    ScreenToClient(capture, client);
    PostWindowMessage(capture, clientMessage, flags, MakeLParam(client.x, client.y));
    return;
  }
  const WindowHandle target = WindowFromPoint(screen);
  if (target == nullptr) return;
  const LParam screenParam = MakeLParam(screen.x, screen.y);
  // Sent, not posted, because the answer decides at once which message follows.
  const LResult hit = SendWindowMessage(target, msg::NcHitTest, 0, screenParam);
  SendWindowMessage(target, msg::SetCursor, reinterpret_cast<WParam>(target),
                    MakeLParam(static_cast<std::int32_t>(hit), static_cast<std::int32_t>(clientMessage)));
  if (hit == hit::Client) {
    Point client = screen;
    ScreenToClient(target, client);
    PostWindowMessage(target, clientMessage, flags, MakeLParam(client.x, client.y));
  } else if (hit != hit::Nowhere) {
    // Non-client messages carry the hit code in place of the key flags, and screen coordinates in
    // place of client ones. A hit of Nowhere posts nothing.
    PostWindowMessage(target, NonClientMessageOf(clientMessage), static_cast<WParam>(hit),
                      screenParam);
  }
}

void SdlEventPump::HandleWheel(const SDL_MouseWheelEvent& event) {
  const WindowHandle window = windows_.HandleOf(event.windowID);
  const WindowHandle target = window != nullptr ? window : WindowRegistry::Get().Active();
  // A purely horizontal scroll has y 0 and gives no message.
  if (target == nullptr || event.y == 0) return;
  const int notches = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.y : event.y;
  const Point screen = mouse_.GlobalPosition();
  const WParam flags = MouseFlags(SDL_GetMouseState(nullptr, nullptr));
  // One notch is 120, in the upper word. A notch down is -120, and the cast to 16 bits makes it
  // 0xFF88, so its sign does not spread beyond that word.
  const WParam wParam = (static_cast<WParam>(static_cast<std::uint16_t>(notches * 120)) << 16) | flags;
  PostWindowMessage(target, msg::MouseWheel, wParam, MakeLParam(screen.x, screen.y));
}

Point SdlEventPump::ScreenPointOf(std::uint32_t windowId, int x, int y) {
  Rect rect;
  const WindowHandle window = windows_.HandleOf(windowId);
  // Without a known window there is no origin to add, so the mouse's global position stands in.
  if (window == nullptr ||
      !WindowRegistry::Get().With(window, [&](WindowState& state) { rect = state.rect; })) {
    return mouse_.GlobalPosition();
  }
  // A window whose left edge is 100 and an event at x 15 give screen x 115.
  const Point point{rect.left + x, rect.top + y};
  mouse_.Remember(point);
  return point;
}

}  // namespace plat::posix
