/*
 * Implements the window functions on top of the registry's per-window state. The usual path is to
 * change or copy state inside With, let the lock go, and only then send messages, because a window
 * procedure may call back into these functions. Changes of position and size go through
 * Reposition, which keeps rectangle, client area and picture in step before Move and Size are
 * sent. ShowWindow drives visibility, minimising and maximising, and hands over to activation and
 * painting. DefaultWindowProcedure closes the circle by turning system commands and Close into
 * calls of these same functions.
 */
#include "platform/Window.h"

#include <algorithm>
#include <atomic>

#include "platform/Display.h"
#include "platform/Input.h"
#include "platform/LastError.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/posix/SdlScreen.h"
#include "platform/posix/WindowRegistry.h"

namespace plat {

using posix::WindowRegistry;
using posix::WindowState;

namespace {

// Whether the program has the focus (the last ActivateApp said 1).
std::atomic<bool> g_programActive{false};

// The executable's main icon, which its windows show until the program gives them another.
constexpr std::uint32_t kProgramIcon = 224;

// ShowWindow commands that are not named in the header.
constexpr int kShowNoActivate = 4;
constexpr int kShowMinNoActive = 7;
constexpr int kShowNA = 8;
constexpr int kShowDefault = 10;

WindowRegistry& Registry() { return WindowRegistry::Get(); }

// Does nothing without an open screen; the registry's state is then all there is to change.
void UpdateScreen(WindowHandle window) {
  if (posix::SdlScreen* screen = posix::SdlScreen::IfOpen()) screen->Update(window);
}

// Reads the state directly, so it has to run inside With. A client of {4, 23, 644, 503} packs
// width 640 and height 480.
LParam ClientSizeParam(const WindowState& state) {
  return MakeLParam(state.client.right - state.client.left, state.client.bottom - state.client.top);
}

// StackingOrder returns a copy, so a procedure may create, raise or destroy windows during the
// loop. One destroyed on the way is skipped, since SendWindowMessage finds no state for it.
void SendToEveryWindow(std::uint32_t id, WParam wParam, LParam lParam) {
  for (const WindowHandle window : Registry().StackingOrder()) {
    SendWindowMessage(window, id, wParam, lParam);
  }
}

// Asks the procedure what is left of the window for the client area.
void RecalculateClient(WindowHandle window) {
  Rect proposed;
  if (!Registry().With(window, [&](WindowState& state) { proposed = state.rect; })) return;
  // The procedure edits the rectangle in place through the pointer. It starts as the whole window,
  // so a procedure that leaves it alone gets a client area without a frame.
  SendWindowMessage(window, msg::NcCalcSize, 0, reinterpret_cast<LParam>(&proposed));
  // The state is looked up again because the procedure ran without the lock and may have moved or
  // destroyed the window.
  Registry().With(window, [&](WindowState& state) {
    const Rect& r = state.rect;
    // Keeps the client area inside the window. The right and bottom edges are bounded by the left
    // and top just found, so width and height can't turn negative.
    const std::int32_t left = std::clamp(proposed.left, r.left, r.right);
    const std::int32_t top = std::clamp(proposed.top, r.top, r.bottom);
    const std::int32_t right = std::clamp(proposed.right, left, r.right);
    const std::int32_t bottom = std::clamp(proposed.bottom, top, r.bottom);
    // Turns screen coordinates into window coordinates: window {100, 50, 500, 350} with proposal
    // {104, 73, 496, 346} gives client {4, 23, 396, 296}.
    state.client = Rect{left - r.left, top - r.top, right - r.left, bottom - r.top};
  });
}

// Gives the window a new rectangle: NcCalcSize when its size or frame changes, then Move and
// Size for what changed. Returns whether Size was sent.
bool Reposition(WindowHandle window, const Rect& rect, bool frameChanged) {
  Rect old;
  if (!Registry().With(window, [&](WindowState& state) {
        old = state.rect;
        state.rect = rect;
        // Done under the same lock as the new rectangle, so nobody sees a picture whose size
        // differs from the window's.
        state.FitPicture();
      })) {
    return false;
  }
  const bool sized = rect.right - rect.left != old.right - old.left ||
                     rect.bottom - rect.top != old.bottom - old.top;
  // Compares the window's corner, not the client's. A frame change alone therefore sends
  // NcCalcSize but neither Move nor Size.
  const bool moved = rect.left != old.left || rect.top != old.top;
  // Has to come before the messages below, which report the client area and not the outer
  // rectangle.
  if (sized || frameChanged) RecalculateClient(window);
  UpdateScreen(window);
  LParam clientOrigin = 0;
  LParam clientSize = 0;
  WParam sizeType = size_type::Restored;
  // Read only now, after NcCalcSize has settled the client area. If its handler destroyed the
  // window, the lookup fails and the sends below do nothing.
  Registry().With(window, [&](WindowState& state) {
    const Rect client = state.ClientOnScreen();
    clientOrigin = MakeLParam(client.left, client.top);
    clientSize = ClientSizeParam(state);
    sizeType = state.maximized ? size_type::Maximized : size_type::Restored;
  });
  if (moved) SendWindowMessage(window, msg::Move, 0, clientOrigin);
  if (sized) SendWindowMessage(window, msg::Size, sizeType, clientSize);
  // Maximize and Unmaximize use this to send Size themselves when the size stayed the same.
  return sized;
}

// Reports the present state without changing it. Minimised wins over maximised and carries a size
// of zero, so a window that is both says Minimized now and Maximized once it is brought back.
void SendSize(WindowHandle window) {
  WParam sizeType = size_type::Restored;
  LParam clientSize = 0;
  Registry().With(window, [&](WindowState& state) {
    sizeType = state.minimized   ? size_type::Minimized
               : state.maximized ? size_type::Maximized
                                 : size_type::Restored;
    clientSize = state.minimized ? 0 : ClientSizeParam(state);
  });
  SendWindowMessage(window, msg::Size, sizeType, clientSize);
}

void Maximize(WindowHandle window) {
  MinMaxInfo info;
  info.maxSize = Point{ScreenWidth(), ScreenHeight()};
  info.maxTrackSize = info.maxSize;
  // The procedure may overwrite the screen-sized defaults; maxPosition and maxSize are read back
  // below. The window doesn't count as maximised yet while it answers.
  SendWindowMessage(window, msg::GetMinMaxInfo, 0, reinterpret_cast<LParam>(&info));
  Registry().With(window, [&](WindowState& state) {
    // Only the first maximise saves the rectangle; a second one would replace the place to return
    // to with the maximised one.
    if (!state.maximized) state.restoreRect = state.rect;
    // Set before Reposition, which picks the Size type from this flag.
    state.maximized = true;
  });
  const Rect rect{info.maxPosition.x, info.maxPosition.y, info.maxPosition.x + info.maxSize.x,
                  info.maxPosition.y + info.maxSize.y};
  // Windows reports a maximise even when the size stays (the game turns it into full-screen).
  if (!Reposition(window, rect, false)) SendSize(window);
}

// The flag is cleared before the window moves back, so Size reports Restored. Size goes out even
// if restoreRect is as large as the maximised rectangle.
void Unmaximize(WindowHandle window) {
  Rect restoreRect;
  Registry().With(window, [&](WindowState& state) {
    restoreRect = state.restoreRect;
    state.maximized = false;
  });
  if (!Reposition(window, restoreRect, false)) SendSize(window);
}

}  // namespace

namespace posix {

void ActivateWindow(WindowHandle window) {
  // Comes before the check below, so activating the window that is already active still brings it
  // to the top.
  Registry().Raise(window);
  const WindowHandle previous = Registry().Active();
  if (previous == window) return;
  // exchange returns the old value, so ActivateApp 1 is sent only when the program gains the
  // focus, not when it passes between its own windows. The previous active window is still
  // recorded at this point.
  if (!g_programActive.exchange(true)) SendToEveryWindow(msg::ActivateApp, 1, 0);
  // Recorded before the Activate messages, so a handler that asks GetActiveWindow gets the new
  // window.
  Registry().SetActive(window);
  if (previous != nullptr) {
    SendWindowMessage(previous, msg::Activate, activate::Inactive, reinterpret_cast<LParam>(window));
  }
  const WParam minimized = IsMinimized(window) ? 1 : 0;
  // The low word says active, the high word whether the window is minimised: a minimised one adds
  // 1 << 16, or 0x10000.
  SendWindowMessage(window, msg::Activate, activate::Active | (minimized << 16),
                    reinterpret_cast<LParam>(previous));
  if (SdlScreen* screen = SdlScreen::IfOpen()) screen->Focus(window);
}

void DeactivateWindow(WindowHandle window, bool programLoses) {
  const WindowHandle active = Registry().Active();
  // A window that isn't the active one changes nothing here, but programLoses below still takes
  // effect.
  if (active != nullptr && (window == nullptr || window == active)) {
    // Cleared before the message, so the handler no longer finds itself active.
    Registry().SetActive(nullptr);
    SendWindowMessage(active, msg::Activate, activate::Inactive, 0);
  }
  // The exchange keeps a second loss in a row from sending ActivateApp 0 again.
  if (programLoses && g_programActive.exchange(false)) SendToEveryWindow(msg::ActivateApp, 0, 0);
}

void RepaintWindow(WindowHandle window) {
  bool shown = false;
  Registry().With(window, [&](WindowState& state) {
    shown = state.visible && !state.minimized;
    // Marked even for a hidden or minimised window, though nothing is painted then.
    state.MarkDirty({0, 0, state.Width(), state.Height()});
  });
  if (!shown) return;
  // The frame is painted before the client area, and the screen is updated last so that it gets
  // what both handlers drew.
  SendWindowMessage(window, msg::NcPaint, 1, 0);
  SendWindowMessage(window, msg::Paint, 0, 0);
  UpdateScreen(window);
}

// A repeated report of the same state sends nothing. The message waits until the lock is released.
void NoteMinimized(WindowHandle window, bool minimized) {
  bool changed = false;
  Registry().With(window, [&](WindowState& state) {
    changed = state.minimized != minimized;
    state.minimized = minimized;
  });
  if (changed) SendSize(window);
}

void NoteMoved(WindowHandle window, std::int32_t x, std::int32_t y) {
  Rect rect;
  if (!Registry().With(window, [&](WindowState& state) { rect = state.rect; })) return;
  // Keeps the size: {10, 20, 110, 70} moved to (30, 40) becomes {30, 40, 130, 90}. If the window
  // is already there, Reposition sends no message.
  Reposition(window, Rect{x, y, x + rect.right - rect.left, y + rect.bottom - rect.top}, false);
}

}  // namespace posix

bool RegisterWindowClass(const WindowClass& windowClass) {
  // SendWindowMessage calls the stored procedure without a check, so a null one must not get in.
  if (windowClass.className == nullptr || windowClass.procedure == nullptr) {
    SetLastError(error::InvalidParameter);
    return false;
  }
  return Registry().RegisterClass(windowClass);
}

bool GetWindowClassOf(WindowHandle window, WindowClass& windowClass) {
  std::string className;
  // Only the name is copied here, as FindClass takes the same lock and can't be called from inside
  // the action.
  if (!Registry().With(window, [&](WindowState& state) { className = state.className; })) {
    return false;
  }
  const auto found = Registry().FindClass(className.c_str());
  if (!found) {
    SetLastError(error::ClassDoesNotExist);
    return false;
  }
  // Filled from the registered class, not from the window's own copies. className is left as the
  // caller set it.
  windowClass.procedure = found->procedure;
  windowClass.classStyle = found->classStyle;
  windowClass.icon = found->icon;
  windowClass.cursor = found->cursor;
  windowClass.background = found->background;
  return true;
}

WindowHandle CreateTopLevelWindow(const char* className, const char* title, std::uint32_t style,
                                  std::int32_t x, std::int32_t y, std::int32_t width,
                                  std::int32_t height, InstanceHandle, WindowHandle owner) {
  const auto windowClass = Registry().FindClass(className);
  if (!windowClass) {
    SetLastError(error::ClassDoesNotExist);
    return nullptr;
  }
  if (owner != nullptr && !IsWindow(owner)) {
    SetLastError(error::InvalidWindowHandle);
    return nullptr;
  }
  WindowState state;
  state.className = className;
  state.title = title != nullptr ? title : "";
  state.procedure = windowClass->procedure;
  state.classStyle = windowClass->classStyle;
  state.cursor = windowClass->cursor;
  state.owner = owner;
  // These three bits live in the state's flags; GetWindowStyle puts them back in.
  state.style = style & ~(style::Visible | style::Minimize | style::Maximize);
  // A negative size counts as zero: x = 10 with width = -5 gives right = 10.
  state.rect = Rect{x, y, x + std::max(0, width), y + std::max(0, height)};
  // The client covers the whole window until a change of size or frame makes RecalculateClient ask
  // the procedure.
  state.client = Rect{0, 0, state.Width(), state.Height()};
  state.FitPicture();
  // From here on the handle is known, which the creation messages need to find the procedure.
  const WindowHandle window = Registry().Add(std::move(state));
  if (posix::SdlScreen* screen = posix::SdlScreen::Get()) {
    screen->AddWindow(window);
    const std::uint32_t icon = windowClass->icon != 0 ? windowClass->icon : kProgramIcon;
    SetWindowIconResource(window, nullptr, icon);
  }
  // NcCreate refuses with 0 and Create with -1. After a refused NcCreate, Create isn't sent.
  if (SendWindowMessage(window, msg::NcCreate, 0, 0) == 0 ||
      SendWindowMessage(window, msg::Create, 0, 0) == -1) {
    DestroyWindow(window);
    // Set after DestroyWindow, whose handlers and lookups may set an error of their own.
    SetLastError(error::InvalidWindowHandle);
    return nullptr;
  }
  // Shown only once both creation messages have been accepted.
  if ((style & style::Visible) != 0) ShowWindow(window, show::Show);
  return window;
}

bool DestroyWindow(WindowHandle window) {
  if (!IsWindow(window)) return false;
  // As on Windows, the windows it owns go first.
  for (const WindowHandle other : Registry().StackingOrder()) {
    // The call recurses, so with A owning B and B owning C the order is C, B, A. Entries of the
    // copied list that are already gone report no owner and are passed over.
    if (GetWindowOwner(other) == window) DestroyWindow(other);
  }
  // Capture and activation are given up while the window can still receive the messages this
  // causes.
  if (Registry().Capture() == window) ReleaseMouseCapture();
  if (Registry().Active() == window) posix::DeactivateWindow(window, true);
  // Both messages need the window in the registry to reach its procedure, so Remove comes last.
  SendWindowMessage(window, msg::Destroy, 0, 0);
  SendWindowMessage(window, msg::NcDestroy, 0, 0);
  if (posix::SdlScreen* screen = posix::SdlScreen::IfOpen()) screen->RemoveWindow(window);
  posix::ForgetDrawingObjectsOf(window);
  Registry().Remove(window);
  return true;
}

// Sets no LastError, unlike With; callers that want one set it themselves.
bool IsWindow(WindowHandle window) { return window != nullptr && Registry().Exists(window); }

// Null means either no owner or an unknown window.
WindowHandle GetWindowOwner(WindowHandle window) {
  WindowHandle owner = nullptr;
  Registry().With(window, [&](WindowState& state) { owner = state.owner; });
  return owner;
}

bool ShowWindow(WindowHandle window, int command) {
  bool wasVisible = false;
  bool wasShown = false;
  bool wasMinimized = false;
  bool wasMaximized = false;
  if (!Registry().With(window, [&](WindowState& state) {
        // The old state is kept because the steps below are chosen by comparing it with the
        // command.
        wasVisible = state.visible;
        wasShown = state.visible && !state.minimized;
        wasMinimized = state.minimized;
        wasMaximized = state.maximized;
      })) {
    return false;
  }
  const bool hide = command == show::Hide;
  // Show belongs to none of minimize, maximize and restore, so it makes a window visible but
  // leaves a minimised one minimised.
  const bool minimize =
      command == show::Minimized || command == show::Minimize || command == kShowMinNoActive;
  const bool maximize = command == show::Maximized;
  const bool restore = command == show::Normal || command == show::Restore ||
                       command == kShowNoActivate || command == kShowDefault;
  const bool activates = command == show::Normal || command == show::Maximized ||
                         command == show::Show || command == show::Restore ||
                         command == kShowDefault;

  Registry().With(window, [&](WindowState& state) {
    // The maximized flag isn't touched here; Maximize and Unmaximize change it together with the
    // rectangle.
    state.visible = !hide;
    if (minimize) state.minimized = true;
    if (maximize || restore) state.minimized = false;
  });
  // True only when visibility changes: visible and hiding, or hidden and showing.
  if (wasVisible == hide) SendWindowMessage(window, msg::ShowWindow, hide ? 0 : 1, 0);

  // A maximised window that isn't minimised needs nothing more.
  if (maximize && (!wasMaximized || wasMinimized)) {
    Maximize(window);
  } else if (restore && wasMaximized && !wasMinimized) {
    // A window minimised while maximised doesn't come here on restore: it returns to its maximised
    // size through SendSize below.
    Unmaximize(window);
  } else if (minimize != wasMinimized && !hide && (minimize || maximize || restore)) {
    // Minimising and coming back leave the rectangle alone, so only Size is due.
    SendSize(window);
  }
  UpdateScreen(window);

  if (hide || minimize) {
    if (Registry().Active() == window) posix::DeactivateWindow(window, true);
  } else if (activates) {
    posix::ActivateWindow(window);
  }
  const bool shown = !hide && !minimize;
  // Painted only on the step from not shown to shown, and after activation, so that the frame can
  // be drawn as active.
  if (shown && !wasShown) posix::RepaintWindow(window);
  // The visibility from before the call, not whether it succeeded.
  return wasVisible;
}

// Sends no Paint; it only passes on what has been drawn already. RedrawWindow is the one that has
// the window paint itself.
bool UpdateWindow(WindowHandle window) {
  if (!IsWindow(window)) return false;
  UpdateScreen(window);
  return true;
}

bool IsWindowVisible(WindowHandle window) {
  bool visible = false;
  Registry().With(window, [&](WindowState& state) { visible = state.visible; });
  return visible;
}

bool GetWindowRect(WindowHandle window, Rect& rect) {
  return Registry().With(window, [&](WindowState& state) { rect = state.rect; });
}

// Neither raises nor activates the window, and ignores the last argument.
bool MoveWindow(WindowHandle window, std::int32_t x, std::int32_t y, std::int32_t width,
                std::int32_t height, bool) {
  if (!IsWindow(window)) {
    SetLastError(error::InvalidWindowHandle);
    return false;
  }
  Reposition(window, Rect{x, y, x + std::max(0, width), y + std::max(0, height)}, false);
  return true;
}

// Joins the stored style with the three bits kept as flags, so the answer follows ShowWindow.
std::uint32_t GetWindowStyle(WindowHandle window) {
  std::uint32_t style = 0;
  Registry().With(window, [&](WindowState& state) {
    style = state.style | (state.visible ? style::Visible : 0) |
            (state.minimized ? style::Minimize : 0) | (state.maximized ? style::Maximize : 0);
  });
  return style;
}

std::uint32_t SetWindowStyle(WindowHandle window, std::uint32_t style) {
  std::uint32_t previous = 0;
  Registry().With(window, [&](WindowState& state) {
    previous = state.style | (state.visible ? style::Visible : 0) |
               (state.minimized ? style::Minimize : 0) | (state.maximized ? style::Maximize : 0);
    // The Visible, Minimize and Maximize bits passed in are dropped; only ShowWindow and its
    // helpers change those states. No NcCalcSize is sent here: that takes SetWindowPosition with
    // FrameChanged.
    state.style = style & ~(style::Visible | style::Minimize | style::Maximize);
  });
  return previous;
}

bool GetClientRect(WindowHandle window, Rect& rect) {
  return Registry().With(window, [&](WindowState& state) {
    rect = Rect{0, 0, state.client.right - state.client.left, state.client.bottom - state.client.top};
  });
}

// With the window at left 100 and the client starting 4 further in, client x = 10 becomes 114.
// ScreenToClient subtracts the same origin.
bool ClientToScreen(WindowHandle window, Point& point) {
  return Registry().With(window, [&](WindowState& state) {
    const Rect client = state.ClientOnScreen();
    point.x += client.left;
    point.y += client.top;
  });
}

bool ScreenToClient(WindowHandle window, Point& point) {
  return Registry().With(window, [&](WindowState& state) {
    const Rect client = state.ClientOnScreen();
    point.x -= client.left;
    point.y -= client.top;
  });
}

bool SetWindowPosition(WindowHandle window, std::int32_t x, std::int32_t y, std::int32_t width,
                       std::int32_t height, std::uint32_t flags) {
  Rect rect;
  bool visible = false;
  if (!Registry().With(window, [&](WindowState& state) {
        rect = state.rect;
        visible = state.visible;
      })) {
    return false;
  }
  if ((flags & position::NoMove) == 0) {
    // Moves with the old size; the size step below then measures from the new corner. {10, 10,
    // 110, 60} sent to (50, 50) at 200 by 100 becomes {50, 50, 150, 100}, then {50, 50, 250, 150}.
    rect = Rect{x, y, x + rect.right - rect.left, y + rect.bottom - rect.top};
  }
  if ((flags & position::NoSize) == 0) {
    rect.right = rect.left + std::max(0, width);
    rect.bottom = rect.top + std::max(0, height);
  }
  Reposition(window, rect, (flags & position::FrameChanged) != 0);
  if ((flags & position::NoZOrder) == 0) Registry().Raise(window);
  // A hidden window is moved but not activated.
  if ((flags & position::NoActivate) == 0 && visible) posix::ActivateWindow(window);
  return true;
}

bool IsMinimized(WindowHandle window) {
  bool minimized = false;
  Registry().With(window, [&](WindowState& state) { minimized = state.minimized; });
  return minimized;
}

bool IsMaximized(WindowHandle window) {
  bool maximized = false;
  Registry().With(window, [&](WindowState& state) { maximized = state.maximized; });
  return maximized;
}

WindowHandle GetActiveWindow() { return Registry().Active(); }

WindowHandle WindowFromPoint(const Point& screenPoint) {
  // Goes from the top down, so the first hit is the window the user sees there.
  for (const WindowHandle window : Registry().StackingOrder()) {
    bool inside = false;
    Registry().With(window, [&](WindowState& state) {
      const Rect& r = state.rect;
      // Right and bottom edges lie outside, so windows that touch never share a point.
      if (!state.visible || state.minimized || screenPoint.x < r.left || screenPoint.x >= r.right ||
          screenPoint.y < r.top || screenPoint.y >= r.bottom) {
        return;
      }
      // The region is in window coordinates. A point inside the rectangle but outside the shape
      // falls through to the window below.
      inside = !state.region || state.region->Contains(screenPoint.x - r.left, screenPoint.y - r.top);
    });
    if (inside) return window;
  }
  return nullptr;
}

bool RedrawWindow(WindowHandle window) {
  if (!IsWindow(window)) return false;
  posix::RepaintWindow(window);
  return true;
}

// Calls the procedure directly and returns its result; there is no queue. Only the pointer is
// fetched under the lock, because the registry's mutex can't be taken twice by one thread. An
// unknown window gives 0.
LResult SendWindowMessage(WindowHandle window, std::uint32_t id, WParam wParam, LParam lParam) {
  WindowProcedure procedure = nullptr;
  if (!Registry().With(window, [&](WindowState& state) { procedure = state.procedure; })) return 0;
  return procedure(window, id, wParam, lParam);
}

LResult DefaultWindowProcedure(WindowHandle window, std::uint32_t id, WParam wParam,
                               LParam lParam) {
  switch (id) {
    case msg::NcCreate:
      // Anything but 0 lets CreateTopLevelWindow go on.
      return 1;
    case msg::Close:
      DestroyWindow(window);
      return 0;
    case msg::SysCommand:
      // The low four bits aren't part of the command: 0xF062 is handled as 0xF060.
      switch (wParam & 0xFFF0) {
        case system_command::Close:
          // Sent as a message and not destroyed here, so the window's own procedure can handle
          // Close first.
          SendWindowMessage(window, msg::Close, 0, 0);
          break;
        case system_command::Minimize:
          ShowWindow(window, show::Minimize);
          break;
        case system_command::Maximize:
          ShowWindow(window, show::Maximized);
          break;
        case system_command::Restore:
          ShowWindow(window, show::Restore);
          break;
        default:
          break;
      }
      return 0;
    case msg::SysKeyDown:
      // Alt+F4 closes through the system menu's Close.
      if (wParam == vk::F4 && (static_cast<std::uint32_t>(lParam) & (1u << 29)) != 0) {
        SendWindowMessage(window, msg::SysCommand, system_command::Close, 0);
      }
      return 0;
    case msg::NcHitTest: {
      // The words are read as signed, since screen coordinates can be negative.
      Point point{SignedLowWord(lParam), SignedHighWord(lParam)};
      Rect client;
      if (!ScreenToClient(window, point) || !GetClientRect(window, client)) return hit::Nowhere;
      const bool inside = point.x >= client.left && point.x < client.right &&
                          point.y >= client.top && point.y < client.bottom;
      return inside ? hit::Client : hit::Nowhere;
    }
    case msg::NcLButtonDown:
      // A window that holds the mouse capture tracks the mouse itself (its caption buttons).
      if (static_cast<LResult>(wParam) == hit::Caption && GetMouseCapture() != window) {
        if (posix::SdlScreen* screen = posix::SdlScreen::IfOpen()) {
          screen->BeginDrag(window, Point{SignedLowWord(lParam), SignedHighWord(lParam)});
        }
      }
      return 0;
    case msg::SetCursor: {
      ClassCursor cursor = ClassCursor::None;
      Registry().With(window, [&](WindowState& state) { cursor = state.cursor; });
      // 0 says the cursor was not set, 1 that it was.
      if (cursor == ClassCursor::None) return 0;
      SetArrowCursor(true);
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace plat
