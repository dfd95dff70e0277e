#include "platform/posix/SdlScreen.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "platform/Environment.h"
#include "platform/Input.h"
#include "platform/LastError.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "platform/posix/KeyboardMapping.h"
#include "platform/posix/WindowRegistry.h"

// SDL and X11 last: X11's macros (Success, None, Bool, Status) would break the headers above.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include "platform/posix/X11ErrorTrap.h"

namespace plat::posix {
namespace {

constexpr std::size_t kRememberedPositions = 16;
constexpr std::size_t kRememberedKeys = 64;
constexpr std::uint32_t kClassDoubleClicks = 0x0008;  // CS_DBLCLKS

struct X11Window {
  ::Display* display;
  ::Window window;
};

std::optional<X11Window> X11Of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  return X11Window{info.info.x11.display, info.info.x11.window};
}

bool HasWindowManager(::Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == 0) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                        XA_WINDOW, &type, &format, &count, &remaining, &data);
  if (data != nullptr) XFree(data);
  return status == 0 && count == 1;
}

// The X key of a virtual key, for hot keys.
KeySym KeySymOfVirtualKey(std::uint32_t virtualKey) {
  if (virtualKey >= vk::F1 && virtualKey <= vk::F1 + 23) return XK_F1 + (virtualKey - vk::F1);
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
  unsigned int mask = 0;
  if ((modifiers & 0x1) != 0) mask |= Mod1Mask;
  if ((modifiers & 0x2) != 0) mask |= ControlMask;
  if ((modifiers & 0x4) != 0) mask |= ShiftMask;
  if ((modifiers & 0x8) != 0) mask |= Mod4Mask;
  return mask;
}
constexpr unsigned int kHotKeyModifierMask = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;
// A hot key must work whatever Caps Lock and Num Lock say.
constexpr unsigned int kIgnoredLocks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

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

bool IsRightHand(SDL_Scancode scancode) {
  return scancode == SDL_SCANCODE_RSHIFT || scancode == SDL_SCANCODE_RCTRL ||
         scancode == SDL_SCANCODE_RALT;
}

}  // namespace

struct SdlScreen::Impl {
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

  struct HotKey {
    WindowHandle window;
    int id;
    std::uint32_t modifiers;
    std::uint32_t virtualKey;
    unsigned int keycode;
    unsigned int mask;
  };

  struct PendingKey {
    WindowHandle window;
    WParam virtualKey;
    LParam lParam;
    TypedText typed;
  };

  std::thread::id uiThread = std::this_thread::get_id();
  // SDL's connection to the X server, known once the first window exists.
  ::Display* display = nullptr;
  Uint32 wakeEvent = 0;
  std::atomic<bool> wakePending{false};

  std::map<WindowHandle, NativeWindow> natives;
  std::map<Uint32, WindowHandle> byId;
  bool pumping = false;

  // Changes made off the UI thread, taken up by the next pump.
  std::mutex pendingMutex;
  std::set<WindowHandle> pendingUpdates;
  std::optional<bool> pendingCursor;

  WindowHandle dragging = nullptr;
  Point dragOffset;
  std::atomic<std::int32_t> cursorX{0};
  std::atomic<std::int32_t> cursorY{0};
  bool programLosingFocus = false;

  std::mutex keysMutex;
  std::deque<PendingKey> keys;
  bool lastEventWasKeyDown = false;

  std::vector<HotKey> hotKeys;

  NativeWindow* Find(WindowHandle window) {
    const auto found = natives.find(window);
    return found != natives.end() ? &found->second : nullptr;
  }

  WindowHandle HandleOf(Uint32 windowId) {
    const auto found = byId.find(windowId);
    return found != byId.end() ? found->second : nullptr;
  }

  void RememberCursor(Point point) {
    cursorX = point.x;
    cursorY = point.y;
  }

  // Asked of the X server: SDL's global mouse state is only as fresh as the raw input events
  // of the server, which a bare X server does not send.
  std::optional<std::pair<Point, unsigned int>> QueryPointer() {
    if (display == nullptr) return std::nullopt;
    ::Window root = 0;
    ::Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY,
                       &windowX, &windowY, &buttons)) {
      return std::nullopt;
    }
    return std::make_pair(Point{rootX, rootY}, buttons);
  }

  Point GlobalMouse() {
    Point point;
    if (const auto pointer = QueryPointer()) {
      point = pointer->first;
    } else {
      SDL_GetGlobalMouseState(&point.x, &point.y);
    }
    RememberCursor(point);
    return point;
  }

  bool LeftButtonDown() {
    if (const auto pointer = QueryPointer()) return (pointer->second & Button1Mask) != 0;
    return (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
  }

  // The screen point of a position SDL reports relative to one of the windows.
  Point ScreenPointOf(Uint32 windowId, int x, int y) {
    Rect rect;
    const WindowHandle window = HandleOf(windowId);
    if (window == nullptr ||
        !WindowRegistry::Get().With(window, [&](WindowState& state) { rect = state.rect; })) {
      return GlobalMouse();
    }
    const Point point{rect.left + x, rect.top + y};
    RememberCursor(point);
    return point;
  }

  void Update(WindowHandle window) {
    NativeWindow* native = Find(window);
    if (native == nullptr) return;
    Rect rect;
    bool visible = false;
    bool minimized = false;
    std::string title;
    std::uint32_t regionVersion = 0;
    std::optional<std::vector<Rect>> region;
    std::uint32_t iconVersion = 0;
    std::int32_t iconWidth = 0;
    std::int32_t iconHeight = 0;
    std::vector<std::uint32_t> icon;
    const bool known = WindowRegistry::Get().With(window, [&](WindowState& state) {
      rect = state.rect;
      visible = state.visible;
      minimized = state.minimized;
      title = state.title;
      regionVersion = state.regionVersion;
      if (regionVersion != native->regionVersion && state.region) region = state.region->Rects();
      iconVersion = state.iconVersion;
      if (iconVersion != native->iconVersion) {
        iconWidth = state.iconWidth;
        iconHeight = state.iconHeight;
        icon = state.icon;
      }
    });
    if (!known) return;

    if (title != native->title) {
      SDL_SetWindowTitle(native->sdl, GbkToUtf8(title).c_str());
      native->title = title;
    }
    const int width = std::max(1, rect.right - rect.left);
    const int height = std::max(1, rect.bottom - rect.top);
    if (width != std::max(1, native->rect.right - native->rect.left) ||
        height != std::max(1, native->rect.bottom - native->rect.top)) {
      SDL_SetWindowSize(native->sdl, width, height);
      WindowRegistry::Get().With(window, [](WindowState& state) {
        state.MarkDirty({0, 0, state.Width(), state.Height()});
      });
    }
    if (rect.left != native->rect.left || rect.top != native->rect.top) {
      SDL_SetWindowPosition(native->sdl, rect.left, rect.top);
      native->askedPositions.push_back({rect.left, rect.top});
      if (native->askedPositions.size() > kRememberedPositions) native->askedPositions.pop_front();
    }
    native->rect = rect;
    if (regionVersion != native->regionVersion) {
      ApplyShape(*native, region);
      native->regionVersion = regionVersion;
    }
    if (iconVersion != native->iconVersion) {
      ApplyIcon(*native, iconWidth, iconHeight, icon);
      native->iconVersion = iconVersion;
    }
    UpdateVisibility(window, *native, visible && !minimized, visible && minimized);
    Flush(window, *native);
  }

  void UpdateVisibility(WindowHandle window, NativeWindow& native, bool shown, bool minimized) {
    if (shown && (!native.mapped || native.iconified)) {
      if (native.iconified) SDL_RestoreWindow(native.sdl);
      SDL_ShowWindow(native.sdl);
      native.mapped = true;
      native.iconified = false;
      WindowRegistry::Get().With(window, [](WindowState& state) {
        state.MarkDirty({0, 0, state.Width(), state.Height()});
      });
      return;
    }
    if (shown || !native.mapped || native.iconified) return;
    const auto x11 = X11Of(native.sdl);
    if (minimized && x11 && HasWindowManager(x11->display)) {
      SDL_MinimizeWindow(native.sdl);
      native.iconified = true;
      return;
    }
    // Without a window manager nobody would iconify it: a minimised window is simply not shown.
    SDL_HideWindow(native.sdl);
    native.mapped = false;
  }

  void Flush(WindowHandle window, NativeWindow& native) {
    if (!native.mapped || native.iconified) return;
    SDL_Surface* surface = SDL_GetWindowSurface(native.sdl);
    if (surface == nullptr) return;
    SDL_Rect area{};
    WindowRegistry::Get().With(window, [&](WindowState& state) {
      const Rect shown = IntersectRects(
          state.dirty, Rect{0, 0, std::min(state.pictureWidth, surface->w),
                            std::min(state.pictureHeight, surface->h)});
      state.dirty = Rect{};
      if (IsEmptyRect(shown)) return;
      area = SDL_Rect{shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top};
      const std::uint32_t* source =
          state.picture.data() + static_cast<std::size_t>(shown.top) * state.pictureWidth + shown.left;
      auto* target = static_cast<Uint8*>(surface->pixels) + shown.top * surface->pitch +
                     shown.left * surface->format->BytesPerPixel;
      SDL_ConvertPixels(area.w, area.h, SDL_PIXELFORMAT_RGB888, source, state.pictureWidth * 4,
                        surface->format->format, target, surface->pitch);
    });
    if (area.w > 0) SDL_UpdateWindowSurfaceRects(native.sdl, &area, 1);
  }

  static void ApplyShape(const NativeWindow& native, const std::optional<std::vector<Rect>>& region) {
    const auto x11 = X11Of(native.sdl);
    if (!x11) return;
    if (!region) {
      XShapeCombineMask(x11->display, x11->window, ShapeBounding, 0, 0, None, ShapeSet);
    } else {
      std::vector<XRectangle> rects;
      rects.reserve(region->size());
      for (const Rect& r : *region) {
        rects.push_back(XRectangle{static_cast<short>(r.left), static_cast<short>(r.top),
                                   static_cast<unsigned short>(r.right - r.left),
                                   static_cast<unsigned short>(r.bottom - r.top)});
      }
      XShapeCombineRectangles(x11->display, x11->window, ShapeBounding, 0, 0, rects.data(),
                              static_cast<int>(rects.size()), ShapeSet, Unsorted);
    }
    XFlush(x11->display);
  }

  static void ApplyIcon(const NativeWindow& native, std::int32_t width, std::int32_t height,
                        const std::vector<std::uint32_t>& pixels) {
    if (width <= 0 || height <= 0) return;
    std::vector<std::uint32_t> opaque(pixels.size());
    std::transform(pixels.begin(), pixels.end(), opaque.begin(),
                   [](std::uint32_t pixel) { return pixel | 0xFF000000u; });
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        opaque.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(native.sdl, surface);
    SDL_FreeSurface(surface);
  }

  void Focus(WindowHandle window) {
    NativeWindow* native = Find(window);
    if (native == nullptr || !native->mapped || native->iconified) return;
    SDL_RaiseWindow(native->sdl);
    const auto x11 = X11Of(native->sdl);
    if (!x11) return;
    // Reverting to the pointer root (not to nothing) keeps global hot keys working once the
    // window is hidden on a server without a window manager.
    X11ErrorTrap trap(x11->display);
    XSetInputFocus(x11->display, x11->window, RevertToPointerRoot, CurrentTime);
    trap.Failed();
  }

  // --- events -------------------------------------------------------------------------

  void Pump() {
    if (pumping) return;
    pumping = true;
    TakePendingChanges();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      // Text belongs to the key pressed right before it; HandleKey says when there is one.
      if (event.type != SDL_TEXTINPUT) lastEventWasKeyDown = false;
      Handle(event);
    }
    if (dragging != nullptr) FollowDrag();
    if (programLosingFocus && WindowRegistry::Get().Active() == nullptr) {
      DeactivateWindow(nullptr, true);
    }
    programLosingFocus = false;
    pumping = false;
  }

  void TakePendingChanges() {
    std::set<WindowHandle> updates;
    std::optional<bool> cursor;
    {
      std::lock_guard lock(pendingMutex);
      updates.swap(pendingUpdates);
      cursor.swap(pendingCursor);
    }
    for (const WindowHandle window : updates) Update(window);
    if (cursor) SDL_ShowCursor(*cursor ? SDL_ENABLE : SDL_DISABLE);
  }

  void Handle(const SDL_Event& event) {
    if (event.type == wakeEvent) {
      wakePending = false;
      return;
    }
    switch (event.type) {
      case SDL_WINDOWEVENT: HandleWindowEvent(event.window); break;
      case SDL_MOUSEMOTION: HandleMotion(event.motion); break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: HandleButton(event.button); break;
      case SDL_MOUSEWHEEL: HandleWheel(event.wheel); break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: HandleKey(event.key); break;
      case SDL_TEXTINPUT: HandleText(event.text); break;
      case SDL_SYSWMEVENT: HandleSystemEvent(event.syswm); break;
      default: break;
    }
  }

  void HandleWindowEvent(const SDL_WindowEvent& event) {
    const WindowHandle window = HandleOf(event.windowID);
    NativeWindow* native = Find(window);
    if (native == nullptr) return;
    switch (event.event) {
      case SDL_WINDOWEVENT_EXPOSED:
        RepaintWindow(window);
        break;
      case SDL_WINDOWEVENT_MOVED: {
        const Point at{event.data1, event.data2};
        const bool ours = std::any_of(native->askedPositions.begin(), native->askedPositions.end(),
                                      [&](const Point& p) { return p.x == at.x && p.y == at.y; });
        if (!ours && dragging != window) {
          native->rect = Rect{at.x, at.y, at.x + native->rect.right - native->rect.left,
                              at.y + native->rect.bottom - native->rect.top};
          NoteMoved(window, at.x, at.y);
        }
        break;
      }
      case SDL_WINDOWEVENT_MINIMIZED:
        if (!native->iconified) {
          native->iconified = true;
          NoteMinimized(window, true);
        }
        break;
      case SDL_WINDOWEVENT_RESTORED:
        if (native->iconified) {
          native->iconified = false;
          NoteMinimized(window, false);
        }
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED: {
        programLosingFocus = false;
        bool visible = false;
        WindowRegistry::Get().With(window, [&](WindowState& state) { visible = state.visible; });
        if (visible && WindowRegistry::Get().Active() != window) ActivateWindow(window);
        break;
      }
      case SDL_WINDOWEVENT_FOCUS_LOST:
        if (WindowRegistry::Get().Active() == window) {
          DeactivateWindow(window, false);
          programLosingFocus = true;
        }
        KeyStates().ReleaseAll();
        break;
      case SDL_WINDOWEVENT_CLOSE:
        // The window manager's close button is the system menu's Close, as on Windows.
        PostWindowMessage(window, msg::SysCommand, system_command::Close, 0);
        break;
      default:
        break;
    }
  }

  static WParam MouseFlags(Uint32 buttons) {
    const SDL_Keymod mod = SDL_GetModState();
    return MouseKeyFlags((buttons & SDL_BUTTON_LMASK) != 0, (buttons & SDL_BUTTON_RMASK) != 0,
                         (buttons & SDL_BUTTON_MMASK) != 0, (mod & KMOD_SHIFT) != 0,
                         (mod & KMOD_CTRL) != 0);
  }

  void HandleMotion(const SDL_MouseMotionEvent& event) {
    if (dragging != nullptr) {
      FollowDrag();
      return;
    }
    const Point screen = ScreenPointOf(event.windowID, event.x, event.y);
    DeliverMouse(msg::MouseMove, screen, MouseFlags(event.state));
  }

  // Puts the dragged window under the mouse. Polled: SDL reports no motion while the window
  // moves along with the mouse (the position inside the window stays the same).
  void FollowDrag() {
    const auto pointer = QueryPointer();
    Rect rect;
    if (!pointer ||
        !WindowRegistry::Get().With(dragging, [&](WindowState& state) { rect = state.rect; })) {
      EndDrag();
      return;
    }
    const Point mouse = pointer->first;
    RememberCursor(mouse);
    const std::int32_t x = mouse.x - dragOffset.x;
    const std::int32_t y = mouse.y - dragOffset.y;
    if (x != rect.left || y != rect.top) {
      MoveWindow(dragging, x, y, rect.right - rect.left, rect.bottom - rect.top, true);
    }
    if ((pointer->second & Button1Mask) == 0) EndDrag();
  }

  void HandleButton(const SDL_MouseButtonEvent& event) {
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    const Point screen = ScreenPointOf(event.windowID, event.x, event.y);
    if (event.button == SDL_BUTTON_LEFT && !down && dragging != nullptr) {
      // The press started a drag of the window; its release ends it and is no message.
      FollowDrag();
      EndDrag();
      return;
    }
    const std::uint32_t buttonKey = event.button == SDL_BUTTON_LEFT    ? 0x01u
                                    : event.button == SDL_BUTTON_RIGHT ? 0x02u
                                    : event.button == SDL_BUTTON_MIDDLE ? 0x04u
                                                                        : 0u;
    if (buttonKey == 0) return;
    if (down) {
      KeyStates().Press(buttonKey, false);
    } else {
      KeyStates().Release(buttonKey, false);
    }
    const WindowHandle target = WindowRegistry::Get().Capture() != nullptr
                                    ? WindowRegistry::Get().Capture()
                                    : WindowFromPoint(screen);
    std::uint32_t classStyle = 0;
    if (target != nullptr) {
      WindowRegistry::Get().With(target, [&](WindowState& state) { classStyle = state.classStyle; });
    }
    const bool doubleClick = down && event.clicks % 2 == 0 && (classStyle & kClassDoubleClicks) != 0;
    DeliverMouse(MouseMessageOf(event.button, down, doubleClick), screen,
                 MouseFlags(SDL_GetMouseState(nullptr, nullptr)));
  }

  // Windows' way with a mouse message: to the window that holds the capture (client
  // coordinates), else to the window under the mouse after NcHitTest and SetCursor, as a
  // client or a non-client message by the hit code.
  void DeliverMouse(std::uint32_t clientMessage, Point screen, WParam flags) {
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
    const LResult hit = SendWindowMessage(target, msg::NcHitTest, 0, screenParam);
    SendWindowMessage(target, msg::SetCursor, reinterpret_cast<WParam>(target),
                      MakeLParam(static_cast<std::int32_t>(hit), static_cast<std::int32_t>(clientMessage)));
    if (hit == hit::Client) {
      Point client = screen;
      ScreenToClient(target, client);
      PostWindowMessage(target, clientMessage, flags, MakeLParam(client.x, client.y));
    } else if (hit != hit::Nowhere) {
      PostWindowMessage(target, NonClientMessageOf(clientMessage), static_cast<WParam>(hit),
                        screenParam);
    }
  }

  void HandleWheel(const SDL_MouseWheelEvent& event) {
    const WindowHandle target =
        HandleOf(event.windowID) != nullptr ? HandleOf(event.windowID) : WindowRegistry::Get().Active();
    if (target == nullptr || event.y == 0) return;
    const int notches = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.y : event.y;
    const Point screen = GlobalMouse();
    const WParam flags = MouseFlags(SDL_GetMouseState(nullptr, nullptr));
    const WParam wParam = (static_cast<WParam>(static_cast<std::uint16_t>(notches * 120)) << 16) | flags;
    PostWindowMessage(target, msg::MouseWheel, wParam, MakeLParam(screen.x, screen.y));
  }

  void HandleKey(const SDL_KeyboardEvent& event) {
    const bool down = event.type == SDL_KEYDOWN;
    const auto key = TranslateSdlKey(event.keysym.scancode, event.keysym.sym,
                                     (event.keysym.mod & KMOD_NUM) != 0);
    if (!key) return;
    WindowHandle target = HandleOf(event.windowID);
    if (target == nullptr) target = WindowRegistry::Get().Active();
    if (target == nullptr) return;
    KeyStateTable& states = KeyStates();
    const bool altHeld = key->virtualKey == vk::Menu || states.IsDown(vk::Menu);
    const bool controlHeld = states.IsDown(vk::Control);
    const bool previouslyDown = !down || event.repeat != 0 || states.IsDown(key->virtualKey);
    // Alt with a key (not AltGr, which is Ctrl+Alt) and F10 are system keys on Windows.
    const bool system = (altHeld && !controlHeld) || key->virtualKey == vk::F10;
    const std::uint32_t id = down ? (system ? msg::SysKeyDown : msg::KeyDown)
                                  : (system ? msg::SysKeyUp : msg::KeyUp);
    const bool rightHand = IsRightHand(event.keysym.scancode);
    if (down) {
      states.Press(key->virtualKey, rightHand);
    } else {
      states.Release(key->virtualKey, rightHand);
    }
    const LParam lParam = PackKeyLParam(*key, altHeld, previouslyDown, !down);
    PostWindowMessage(target, id, key->virtualKey, lParam);
    if (!down) return;
    std::lock_guard lock(keysMutex);
    keys.push_back(PendingKey{target, key->virtualKey, lParam, TypedText{{}, controlHeld}});
    if (keys.size() > kRememberedKeys) keys.pop_front();
    lastEventWasKeyDown = true;
  }

  void HandleText(const SDL_TextInputEvent& event) {
    const std::string text = Utf8ToGbk(event.text);
    {
      std::lock_guard lock(keysMutex);
      if (lastEventWasKeyDown && !keys.empty()) {
        // The text of the key just pressed: TranslateWindowMessage turns it into characters.
        keys.back().typed.text += text;
        return;
      }
    }
    // Text without a key of its own (an input method's): characters straight away, one
    // message per byte, so a GBK character comes as its two bytes.
    const WindowHandle target = WindowRegistry::Get().Active();
    if (target == nullptr) return;
    for (const char byte : text) {
      PostWindowMessage(target, msg::Char, static_cast<unsigned char>(byte), 1);
    }
  }

  void HandleSystemEvent(const SDL_SysWMEvent& event) {
    if (event.msg == nullptr || event.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& xevent = event.msg->msg.x11.event;
    if (xevent.type != KeyPress) return;
    if (xevent.xkey.window != DefaultRootWindow(xevent.xkey.display)) return;
    for (const HotKey& hotKey : hotKeys) {
      if (hotKey.keycode == xevent.xkey.keycode &&
          (xevent.xkey.state & kHotKeyModifierMask) == hotKey.mask) {
        PostWindowMessage(hotKey.window, msg::HotKey, static_cast<WParam>(hotKey.id),
                          MakeLParam(static_cast<std::int32_t>(hotKey.modifiers),
                                     static_cast<std::int32_t>(hotKey.virtualKey)));
      }
    }
  }

  void EndDrag() {
    dragging = nullptr;
    if (WindowRegistry::Get().Capture() == nullptr) SDL_CaptureMouse(SDL_FALSE);
  }

  // --- hot keys -----------------------------------------------------------------------

  bool Grab(WindowHandle window, int id, std::uint32_t modifiers, std::uint32_t virtualKey) {
    NativeWindow* native = Find(window);
    const auto x11 = native != nullptr ? X11Of(native->sdl) : std::nullopt;
    if (!x11) {
      SetLastError(native == nullptr ? error::InvalidWindowHandle : error::AccessDenied);
      return false;
    }
    const KeySym symbol = KeySymOfVirtualKey(virtualKey);
    const unsigned int keycode = symbol != NoSymbol ? XKeysymToKeycode(x11->display, symbol) : 0;
    if (keycode == 0) {
      SetLastError(error::InvalidParameter);
      return false;
    }
    const unsigned int mask = X11ModifiersOf(modifiers);
    const bool taken = std::any_of(hotKeys.begin(), hotKeys.end(), [&](const HotKey& hotKey) {
      return (hotKey.window == window && hotKey.id == id) ||
             (hotKey.keycode == keycode && hotKey.mask == mask);
    });
    if (taken) {
      SetLastError(error::HotKeyAlreadyRegistered);
      return false;
    }
    const ::Window root = DefaultRootWindow(x11->display);
    X11ErrorTrap trap(x11->display);
    for (const unsigned int locks : kIgnoredLocks) {
      XGrabKey(x11->display, static_cast<int>(keycode), mask | locks, root, False, GrabModeAsync,
               GrabModeAsync);
    }
    if (trap.Failed()) {
      // Another program holds the key.
      for (const unsigned int locks : kIgnoredLocks) {
        XUngrabKey(x11->display, static_cast<int>(keycode), mask | locks, root);
      }
      trap.Failed();
      SetLastError(error::HotKeyAlreadyRegistered);
      return false;
    }
    hotKeys.push_back(HotKey{window, id, modifiers, virtualKey, keycode, mask});
    return true;
  }

  void Ungrab(const HotKey& hotKey) {
    NativeWindow* native = Find(hotKey.window);
    const auto x11 = native != nullptr ? X11Of(native->sdl) : std::nullopt;
    if (!x11) return;
    const ::Window root = DefaultRootWindow(x11->display);
    for (const unsigned int locks : kIgnoredLocks) {
      XUngrabKey(x11->display, static_cast<int>(hotKey.keycode), hotKey.mask | locks, root);
    }
    XFlush(x11->display);
  }
};

namespace {

std::mutex g_screenMutex;
std::unique_ptr<SdlScreen> g_screen;
// Read without the lock by every post and peek.
std::atomic<SdlScreen*> g_openScreen{nullptr};
bool g_screenTried = false;

}  // namespace

SdlScreen::SdlScreen(OpenKey) : impl_(std::make_unique<Impl>()) {}

SdlScreen::~SdlScreen() {
  g_openScreen = nullptr;
  for (auto& [window, native] : impl_->natives) SDL_DestroyWindow(native.sdl);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SdlScreen* SdlScreen::Get() {
  std::lock_guard lock(g_screenMutex);
  if (g_screen || g_screenTried || IsHeadless()) return g_screen.get();
  g_screenTried = true;
  // The backend is X11's (shapes, hot keys): without an X display the windows stay off-screen
  // rather than landing on whatever else SDL could find (a console's frame buffer).
  const auto display = GetEnvironment("DISPLAY");
  if (!display || display->empty()) return nullptr;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  // SIGINT and SIGTERM keep ending the process as they do without a screen.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // X11's own framebuffer: an accelerated one would replace the X window (and its shape).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A click that activates a window is still a click, as on Windows.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  g_screen = std::make_unique<SdlScreen>(OpenKey{});
  g_screen->impl_->wakeEvent = SDL_RegisterEvents(1);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_StartTextInput();
  g_openScreen = g_screen.get();
  return g_screen.get();
}

SdlScreen* SdlScreen::IfOpen() { return g_openScreen.load(); }

bool SdlScreen::OnUiThread() const { return std::this_thread::get_id() == impl_->uiThread; }

void SdlScreen::AddWindow(WindowHandle window) {
  if (!OnUiThread()) return;
  Rect rect;
  std::string title;
  std::string className;
  WindowHandle owner = nullptr;
  if (!WindowRegistry::Get().With(window, [&](WindowState& state) {
        rect = state.rect;
        title = state.title;
        className = state.className;
        owner = state.owner;
      })) {
    return;
  }
  SDL_Window* sdl = SDL_CreateWindow(GbkToUtf8(title).c_str(), rect.left, rect.top,
                                     std::max(1, rect.right - rect.left),
                                     std::max(1, rect.bottom - rect.top),
                                     SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  if (sdl == nullptr) return;
  // The framebuffer first: the shape goes on the X window that stays.
  SDL_GetWindowSurface(sdl);
  if (const auto x11 = X11Of(sdl)) {
    impl_->display = x11->display;
    XClassHint hint;
    hint.res_name = className.data();
    hint.res_class = className.data();
    XSetClassHint(x11->display, x11->window, &hint);
    // An owned window: the window manager keeps it above its owner, off the task bar, and
    // iconifies it with the owner.
    const Impl::NativeWindow* const ownerNative = owner != nullptr ? impl_->Find(owner) : nullptr;
    if (const auto ownerX11 = ownerNative != nullptr ? X11Of(ownerNative->sdl) : std::nullopt) {
      XSetTransientForHint(x11->display, x11->window, ownerX11->window);
    }
  }
  Impl::NativeWindow native;
  native.sdl = sdl;
  native.rect = rect;
  native.title = title;
  impl_->byId[SDL_GetWindowID(sdl)] = window;
  impl_->natives.emplace(window, std::move(native));
  impl_->Update(window);
}

void SdlScreen::RemoveWindow(WindowHandle window) {
  if (!OnUiThread()) return;
  UngrabHotKeysOf(window);
  if (impl_->dragging == window) impl_->EndDrag();
  Impl::NativeWindow* native = impl_->Find(window);
  if (native == nullptr) return;
  impl_->byId.erase(SDL_GetWindowID(native->sdl));
  SDL_DestroyWindow(native->sdl);
  impl_->natives.erase(window);
  std::lock_guard lock(impl_->keysMutex);
  std::erase_if(impl_->keys, [&](const Impl::PendingKey& key) { return key.window == window; });
}

void SdlScreen::Update(WindowHandle window) {
  if (OnUiThread()) {
    impl_->Update(window);
    return;
  }
  {
    std::lock_guard lock(impl_->pendingMutex);
    impl_->pendingUpdates.insert(window);
  }
  Wake();
}

void SdlScreen::Focus(WindowHandle window) {
  if (OnUiThread()) impl_->Focus(window);
}

void* SdlScreen::NativeWindow(WindowHandle window) {
  if (!OnUiThread()) return nullptr;
  Impl::NativeWindow* native = impl_->Find(window);
  return native != nullptr ? native->sdl : nullptr;
}

void SdlScreen::Pump() {
  if (OnUiThread()) impl_->Pump();
}

void SdlScreen::WaitForEvents(int timeoutMs) {
  if (!OnUiThread()) return;
  // A drag is followed by polling the mouse.
  constexpr int kDragPollMs = 10;
  SDL_WaitEventTimeout(nullptr, impl_->dragging != nullptr ? std::min(timeoutMs, kDragPollMs) : timeoutMs);
}

void SdlScreen::Wake() {
  if (impl_->wakePending.exchange(true)) return;
  SDL_Event event{};
  event.type = impl_->wakeEvent;
  SDL_PushEvent(&event);
}

Point SdlScreen::CursorPosition() {
  if (OnUiThread()) return impl_->GlobalMouse();
  return {impl_->cursorX.load(), impl_->cursorY.load()};
}

void SdlScreen::ShowCursor(bool visible) {
  if (OnUiThread()) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    return;
  }
  {
    std::lock_guard lock(impl_->pendingMutex);
    impl_->pendingCursor = visible;
  }
  Wake();
}

void SdlScreen::CaptureMouse(bool on) {
  if (OnUiThread()) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void SdlScreen::BeginDrag(WindowHandle window, Point screenPoint) {
  if (!OnUiThread()) return;
  // A press that was already released (the message came late) starts nothing.
  if (!impl_->LeftButtonDown()) return;
  Rect rect;
  if (!WindowRegistry::Get().With(window, [&](WindowState& state) { rect = state.rect; })) return;
  impl_->dragging = window;
  impl_->dragOffset = Point{screenPoint.x - rect.left, screenPoint.y - rect.top};
  SDL_CaptureMouse(SDL_TRUE);
}

void SdlScreen::EndDrag() {
  if (OnUiThread()) impl_->EndDrag();
}

bool SdlScreen::GrabHotKey(WindowHandle window, int id, std::uint32_t modifiers,
                           std::uint32_t virtualKey) {
  if (!OnUiThread()) {
    SetLastError(error::AccessDenied);
    return false;
  }
  return impl_->Grab(window, id, modifiers, virtualKey);
}

bool SdlScreen::UngrabHotKey(WindowHandle window, int id) {
  if (!OnUiThread()) return false;
  auto& hotKeys = impl_->hotKeys;
  const auto found = std::find_if(hotKeys.begin(), hotKeys.end(), [&](const Impl::HotKey& hotKey) {
    return hotKey.window == window && hotKey.id == id;
  });
  if (found == hotKeys.end()) return false;
  impl_->Ungrab(*found);
  hotKeys.erase(found);
  return true;
}

void SdlScreen::UngrabHotKeysOf(WindowHandle window) {
  if (!OnUiThread()) return;
  auto& hotKeys = impl_->hotKeys;
  for (const Impl::HotKey& hotKey : hotKeys) {
    if (hotKey.window == window) impl_->Ungrab(hotKey);
  }
  std::erase_if(hotKeys, [&](const Impl::HotKey& hotKey) { return hotKey.window == window; });
}

std::optional<SdlScreen::TypedText> SdlScreen::TakeTypedText(const Message& keyDown) {
  std::lock_guard lock(impl_->keysMutex);
  auto& keys = impl_->keys;
  const auto found = std::find_if(keys.begin(), keys.end(), [&](const Impl::PendingKey& key) {
    return key.window == keyDown.window && key.virtualKey == keyDown.wParam &&
           key.lParam == keyDown.lParam;
  });
  if (found == keys.end()) return std::nullopt;
  TypedText typed = found->typed;
  // Keys before it were never translated; their text is gone as it would be on Windows.
  keys.erase(keys.begin(), found + 1);
  return typed;
}

std::vector<DisplayMode> SdlScreen::DisplayModes() {
  std::vector<DisplayMode> modes;
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode{};
    if (SDL_GetDisplayMode(0, i, &mode) != 0) break;
    // Windows counts the padding byte of 32-bit pixels, SDL's bit count does not.
    modes.push_back(DisplayMode{static_cast<std::uint32_t>(mode.w), static_cast<std::uint32_t>(mode.h),
                                static_cast<std::uint32_t>(SDL_BYTESPERPIXEL(mode.format) * 8),
                                static_cast<std::uint32_t>(mode.refresh_rate)});
  }
  return modes;
}

std::optional<DisplayMode> SdlScreen::DesktopMode() {
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return std::nullopt;
  return DisplayMode{static_cast<std::uint32_t>(mode.w), static_cast<std::uint32_t>(mode.h),
                     static_cast<std::uint32_t>(SDL_BYTESPERPIXEL(mode.format) * 8),
                     static_cast<std::uint32_t>(mode.refresh_rate)};
}

}  // namespace plat::posix
