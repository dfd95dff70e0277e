/*
 * Carries the platform's window calls over to the Windows API and routes each window's messages to
 * the procedure its class was registered with. RegisterWindowClass stores the procedure and icon
 * number under the class atom; a window's first message looks that atom up and hangs a WindowState
 * on the window, which SystemProcedure uses until NcDestroy removes it. A class therefore has to
 * be registered before its windows are created. DefaultWindowProcedure is the counterpart for what
 * a class procedure does not handle itself. Most of the other functions convert handles and
 * rectangles and turn system results into bool.
 */
#include "platform/Window.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <unordered_map>

#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/win32/IconResource.h"
#include "platform/win32/WindowPicture.h"
#include "platform/win32/WindowsApi.h"

// Windows are the system's own. One system procedure serves every class: it hands the
// messages of platform/Messages.h (and the program's own, from WM_USER on) to the class's
// platform procedure, and everything else to the system's default handling.

namespace plat {

using win32::AsHandle;
using win32::AsWindow;
using win32::StateOf;
using win32::WindowState;

namespace {

// The executable's main icon, which its windows show until the program gives them another.
constexpr std::uint32_t kProgramIcon = 224;

// What the platform keeps of each class beside the system: its procedure and its icon
// resource, by the class's atom.
class ClassProcedures {
 public:
  // The default values double as the answer for an atom that was never added: no procedure, icon
  // 0.
  struct Entry {
    WindowProcedure procedure = nullptr;
    std::uint32_t icon = 0;
  };

  // Adding an atom again replaces its entry. Windows that already have a state keep the procedure
  // that was copied into it.
  void Add(ATOM atom, const Entry& entry) {
    std::lock_guard lock(mutex_);
    entries_[atom] = entry;
  }
  WindowProcedure Find(ATOM atom) { return Get(atom).procedure; }
  // Returns a copy made under the lock, so the caller can go on using it while another thread adds
  // classes. An unknown atom gives an empty entry, not an error.
  Entry Get(ATOM atom) {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(atom);
    return found == entries_.end() ? Entry{} : found->second;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<ATOM, Entry> entries_;
};

// Allocated on first use and never deleted, so a message that arrives while static destructors run
// still finds a live table.
ClassProcedures& Procedures() {
  static ClassProcedures* const procedures = new ClassProcedures;
  return *procedures;
}

// The module of the executable, even for code linked into a DLL. Registering, looking up and
// creating a class all name this one instance, because the system finds a class by name and
// instance together.
HINSTANCE ProgramInstance() { return ::GetModuleHandleA(nullptr); }

// The messages that platform procedures know.
constexpr UINT kPlatformMessages[] = {
    msg::Create,         msg::Destroy,       msg::Move,          msg::Size,
    msg::Activate,       msg::Paint,         msg::Close,         msg::EraseBackground,
    msg::ShowWindow,     msg::ActivateApp,   msg::SetCursor,     msg::GetMinMaxInfo,
    msg::CopyData,       msg::DisplayChange, msg::NcCreate,      msg::NcDestroy,
    msg::NcCalcSize,     msg::NcHitTest,     msg::NcPaint,       msg::NcMouseMove,
    msg::NcLButtonDown,  msg::NcLButtonUp,   msg::KeyDown,       msg::KeyUp,
    msg::Char,           msg::SysKeyDown,    msg::SysKeyUp,      msg::SysChar,
    msg::Command,        msg::SysCommand,    msg::MouseMove,     msg::LButtonDown,
    msg::LButtonUp,      msg::LButtonDblClk, msg::RButtonDown,   msg::RButtonUp,
    msg::RButtonDblClk,  msg::MButtonDown,   msg::MButtonUp,     msg::MButtonDblClk,
    msg::MouseWheel,     msg::PowerBroadcast, msg::HotKey,
};

// A message below WM_USER (0x0400) has to be in the table to reach a class procedure; WM_GETTEXT,
// for instance, is not and stays with the system. A new message for the procedures needs its entry
// there.
bool IsPlatformMessage(UINT id) {
  return id >= WM_USER ||
         std::find(std::begin(kPlatformMessages), std::end(kPlatformMessages), id) !=
             std::end(kPlatformMessages);
}

// The state comes with the window's first message (a sizeable window is asked its limits
// even before NcCreate).
WindowState* EnsureState(HWND window) {
  if (WindowState* state = StateOf(window)) return state;
  const auto atom = static_cast<ATOM>(::GetClassWord(window, GCW_ATOM));
  // The atom leads from the window back to its registration. Without an entry no state is made:
  // the message goes to the system's default handling, and the next message tries again.
  const WindowProcedure procedure = Procedures().Find(atom);
  if (procedure == nullptr) return nullptr;
  // Owned by the window through its user data; ForgetState deletes it.
  auto* state = new WindowState;
  // Copied, so that later messages need neither the table nor its lock.
  state->procedure = procedure;
  ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  return state;
}

// The order matters: SetWindowOwnedRegion finds the region through the state, so it runs while the
// user data still points there. The pointer is cleared before the delete, so that StateOf cannot
// return a deleted state.
void ForgetState(HWND window) {
  WindowState* state = StateOf(window);
  if (state == nullptr) return;
  win32::SetWindowOwnedRegion(window, nullptr);
  ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  delete state;
}

LRESULT CALLBACK SystemProcedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
  // Comes before the message filter, so the state exists from the first message on, even when that
  // message is one the class procedure does not get.
  WindowState* state = EnsureState(window);
  if (state == nullptr || !IsPlatformMessage(id)) {
    return ::DefWindowProcA(window, id, wParam, lParam);
  }
  const WindowProcedure procedure = state->procedure;
  switch (id) {
    // With a nonzero wParam the system passes NCCALCSIZE_PARAMS, whose first rectangle is the
    // proposed window; with zero it passes a plain RECT. The procedure sees just the second form,
    // hence the 0 in place of wParam. It answers by changing the rectangle, so its return value is
    // dropped.
    case WM_NCCALCSIZE: {
      // The procedure shrinks the window rectangle to the client area, whichever form the
      // system asked in.
      auto* rect = wParam != 0 ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                               : reinterpret_cast<RECT*>(lParam);
      procedure(AsHandle(window), id, 0, reinterpret_cast<LParam>(rect));
      return 0;
    }
    case WM_PAINT: {
      // BeginPaint marks the update region as painted; without it the system would keep sending
      // WM_PAINT. It can also send the erase message, so the procedure may be entered once more
      // before its paint call.
      PAINTSTRUCT paint{};
      ::BeginPaint(window, &paint);
      const LResult result = procedure(AsHandle(window), id, wParam, lParam);
      // What the procedure did not draw again comes from the window's picture.
      RECT area{};
      // The paint rectangle is in client coordinates, the picture in window coordinates. With the
      // client area at (4, 20) in the window, an update of (0, 0, 100, 50) becomes (4, 20, 104,
      // 70).
      if (win32::ClientArea(window, area)) {
        ::OffsetRect(&paint.rcPaint, area.left, area.top);
        state->picture.Show(window, paint.rcPaint);
      }
      ::EndPaint(window, &paint);
      return result;
    }
    case WM_NCDESTROY: {
      // The procedure runs first, as its cleanup may still draw or ask for the state. NcDestroy is
      // the last message of a window, so the state can go right after it.
      const LResult result = procedure(AsHandle(window), id, wParam, lParam);
      ForgetState(window);
      return result;
    }
    default:
      return procedure(AsHandle(window), id, wParam, lParam);
  }
}

}  // namespace

bool RegisterWindowClass(const WindowClass& windowClass) {
  // Both are required: the system needs the name, and a class without a procedure would leave its
  // windows without a state.
  if (windowClass.className == nullptr || windowClass.procedure == nullptr) {
    return win32::Fail(ERROR_INVALID_PARAMETER);
  }
  WNDCLASSEXA systemClass{};
  systemClass.cbSize = sizeof systemClass;
  systemClass.style = windowClass.classStyle;
  systemClass.lpfnWndProc = &SystemProcedure;
  systemClass.hInstance = ProgramInstance();
  if (windowClass.icon != 0) {
    // The class keeps its icons for the whole process.
    systemClass.hIcon = win32::LoadIconResource(windowClass.icon);
    // An icon that cannot be loaded does not stop the registration. The class then has no icon
    // handles, and GetWindowClassOf reports icon 0 for it.
    if (systemClass.hIcon != nullptr) {
      systemClass.hIconSm = static_cast<HICON>(
          ::CopyImage(systemClass.hIcon, IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                      ::GetSystemMetrics(SM_CYSMICON), 0));
    }
  }
  // Otherwise the class cursor stays null, and DefaultWindowProcedure answers FALSE to
  // WM_SETCURSOR over the client area.
  if (windowClass.cursor == ClassCursor::Arrow) {
    systemClass.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  }
  // A stock brush belongs to the system and needs no deleting. With no brush at all, the system's
  // default erasing leaves the pixels alone.
  if (windowClass.background == ClassBackground::Black) {
    systemClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
  }
  systemClass.lpszClassName = windowClass.className;
  const ATOM atom = ::RegisterClassExA(&systemClass);
  // A name that is already registered fails here, before the table is touched, so the first
  // registration keeps its entry.
  if (atom == 0) return false;
  Procedures().Add(atom, {windowClass.procedure, windowClass.icon});
  return true;
}

// Puts the description together from two sources: style, cursor and brush come from the system,
// procedure and icon number from the table, since the system knows just SystemProcedure. The
// className field stays as the caller passed it.
bool GetWindowClassOf(WindowHandle window, WindowClass& windowClass) {
  char className[256] = {};
  if (::GetClassNameA(AsWindow(window), className, sizeof className) == 0) return false;
  WNDCLASSEXA systemClass{};
  systemClass.cbSize = sizeof systemClass;
  // The result serves as the class atom, the key under which RegisterWindowClass stored the entry.
  const auto atom =
      static_cast<ATOM>(::GetClassInfoExA(ProgramInstance(), className, &systemClass));
  if (atom == 0) return false;
  const ClassProcedures::Entry entry = Procedures().Get(atom);
  windowClass.procedure = entry.procedure;
  windowClass.classStyle = systemClass.style;
  // The stored number counts only when both icon handles exist; a class that lacks either reports
  // 0.
  const bool hasIcons = systemClass.hIcon != nullptr && systemClass.hIconSm != nullptr;
  windowClass.icon = hasIcons ? entry.icon : 0;
  windowClass.cursor = systemClass.hCursor != nullptr ? ClassCursor::Arrow : ClassCursor::None;
  // A stock object has the same handle on each request, so comparing handles is enough.
  windowClass.background = systemClass.hbrBackground == ::GetStockObject(BLACK_BRUSH)
                               ? ClassBackground::Black
                               : ClassBackground::None;
  return true;
}

WindowHandle CreateTopLevelWindow(const char* className, const char* title, std::uint32_t style,
                                  std::int32_t x, std::int32_t y, std::int32_t width,
                                  std::int32_t height, InstanceHandle, WindowHandle owner) {
  // Shown only once created, so that the window has its icon before it appears.
  const HWND window =
      ::CreateWindowExA(0, className, title != nullptr ? title : "", style & ~WS_VISIBLE, x, y,
                        width, height, AsWindow(owner), nullptr, ProgramInstance(), nullptr);
  if (window == nullptr) return nullptr;
  // Creation has already sent the first messages through SystemProcedure, so a window of a
  // registered class has its state by now.
  const auto atom = static_cast<ATOM>(::GetClassWord(window, GCW_ATOM));
  if (Procedures().Get(atom).icon == 0) {
    SetWindowIconResource(AsHandle(window), nullptr, kProgramIcon);
  }
  // Goes through the platform's ShowWindow, so a window created with WS_VISIBLE is also painted
  // before the caller gets its handle.
  if ((style & WS_VISIBLE) != 0) ShowWindow(AsHandle(window), show::Show);
  return AsHandle(window);
}

WindowHandle GetWindowOwner(WindowHandle window) {
  const HWND owner = ::GetWindow(AsWindow(window), GW_OWNER);
  return owner != nullptr ? AsHandle(owner) : nullptr;
}

bool DestroyWindow(WindowHandle window) { return ::DestroyWindow(AsWindow(window)) != FALSE; }

bool IsWindow(WindowHandle window) {
  return window != nullptr && ::IsWindow(AsWindow(window)) != FALSE;
}

bool ShowWindow(WindowHandle window, int command) {
  const HWND hwnd = AsWindow(window);
  // Tells whether the window was visible before, not whether the command succeeded.
  const bool wasVisible = ::ShowWindow(hwnd, command) != FALSE;
  // A window that appears is painted at once, frame and client area.
  if (::IsWindowVisible(hwnd) && !::IsIconic(hwnd)) ::UpdateWindow(hwnd);
  return wasVisible;
}

bool UpdateWindow(WindowHandle window) { return ::UpdateWindow(AsWindow(window)) != FALSE; }

bool IsWindowVisible(WindowHandle window) { return ::IsWindowVisible(AsWindow(window)) != FALSE; }

bool GetWindowRect(WindowHandle window, Rect& rect) {
  RECT systemRect{};
  // On failure the caller's rectangle stays unchanged. GetClientRect and the two point conversions
  // below follow the same rule.
  if (!::GetWindowRect(AsWindow(window), &systemRect)) return false;
  rect = Rect{systemRect.left, systemRect.top, systemRect.right, systemRect.bottom};
  return true;
}

bool MoveWindow(WindowHandle window, std::int32_t x, std::int32_t y, std::int32_t width,
                std::int32_t height, bool repaint) {
  return ::MoveWindow(AsWindow(window), x, y, width, height, repaint) != FALSE;
}

std::uint32_t GetWindowStyle(WindowHandle window) {
  return static_cast<std::uint32_t>(::GetWindowLongA(AsWindow(window), GWL_STYLE));
}

// Returns the style before the change; 0 means failure or a style that was 0. The system caches
// frame data, so a change of frame styles takes effect only after a SetWindowPosition call with
// SWP_FRAMECHANGED.
std::uint32_t SetWindowStyle(WindowHandle window, std::uint32_t style) {
  return static_cast<std::uint32_t>(
      ::SetWindowLongA(AsWindow(window), GWL_STYLE, static_cast<LONG>(style)));
}

bool GetClientRect(WindowHandle window, Rect& rect) {
  RECT client{};
  if (!::GetClientRect(AsWindow(window), &client)) return false;
  rect = Rect{client.left, client.top, client.right, client.bottom};
  return true;
}

bool ClientToScreen(WindowHandle window, Point& point) {
  POINT systemPoint{point.x, point.y};
  if (!::ClientToScreen(AsWindow(window), &systemPoint)) return false;
  point = Point{systemPoint.x, systemPoint.y};
  return true;
}

bool ScreenToClient(WindowHandle window, Point& point) {
  POINT systemPoint{point.x, point.y};
  if (!::ScreenToClient(AsWindow(window), &systemPoint)) return false;
  point = Point{systemPoint.x, systemPoint.y};
  return true;
}

// The window goes to the top of its z-order unless the flags contain SWP_NOZORDER.
bool SetWindowPosition(WindowHandle window, std::int32_t x, std::int32_t y, std::int32_t width,
                       std::int32_t height, std::uint32_t flags) {
  return ::SetWindowPos(AsWindow(window), HWND_TOP, x, y, width, height, flags) != FALSE;
}

bool IsMinimized(WindowHandle window) { return ::IsIconic(AsWindow(window)) != FALSE; }

bool IsMaximized(WindowHandle window) { return ::IsZoomed(AsWindow(window)) != FALSE; }

WindowHandle GetActiveWindow() {
  if (const HWND active = ::GetActiveWindow()) return AsHandle(active);
  // Asked from another thread than the windows' own.
  const HWND foreground = ::GetForegroundWindow();
  // Stays 0 when there is no foreground window. No program has process id 0, so that case ends in
  // null, just like a foreground window of another program.
  DWORD processId = 0;
  ::GetWindowThreadProcessId(foreground, &processId);
  return processId == ::GetCurrentProcessId() ? AsHandle(foreground) : nullptr;
}

WindowHandle WindowFromPoint(const Point& screenPoint) {
  const HWND under = ::WindowFromPoint(POINT{screenPoint.x, screenPoint.y});
  // A child window under the point is replaced by the top-level window it belongs to, so callers
  // can compare the result with their own windows.
  const HWND topLevel = under != nullptr ? ::GetAncestor(under, GA_ROOT) : nullptr;
  DWORD processId = 0;
  ::GetWindowThreadProcessId(topLevel, &processId);
  return topLevel != nullptr && processId == ::GetCurrentProcessId() ? AsHandle(topLevel) : nullptr;
}

bool RedrawWindow(WindowHandle window) {
  // No rectangle and no region means the whole window. RDW_UPDATENOW has the paint messages
  // handled before the call returns.
  return ::RedrawWindow(AsWindow(window), nullptr, nullptr,
                        RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_UPDATENOW) != FALSE;
}

// Waits for the answer. When the window belongs to another thread, the caller blocks until that
// thread handles the message.
LResult SendWindowMessage(WindowHandle window, std::uint32_t id, WParam wParam, LParam lParam) {
  return ::SendMessageA(AsWindow(window), id, wParam, lParam);
}

LResult DefaultWindowProcedure(WindowHandle window, std::uint32_t id, WParam wParam,
                               LParam lParam) {
  const HWND hwnd = AsWindow(window);
  switch (id) {
    // Leaving the rectangle untouched makes the client area as large as the window.
    case WM_NCCALCSIZE:
      // The frame is the program's own: no system frame is taken off the window.
      return 0;
    case WM_NCHITTEST: {
      // Screen coordinates are signed: left of the primary monitor, an x of -5 arrives as 0xFFFB
      // and must not be read as 65531. The right and bottom edges are outside, so a client area
      // 100 wide is hit from 0 to 99.
      POINT point{SignedLowWord(lParam), SignedHighWord(lParam)};
      RECT client{};
      ::ScreenToClient(hwnd, &point);
      ::GetClientRect(hwnd, &client);
      return ::PtInRect(&client, point) ? hit::Client : hit::Nowhere;
    }
    case WM_SETCURSOR:
      // Over the client area the class's cursor, answering whether there is one (Wine's
      // default handling sets it but answers 0).
      if (LowWord(static_cast<std::uintptr_t>(lParam)) == HTCLIENT) {
        const auto cursor = reinterpret_cast<HCURSOR>(::GetClassLongPtrA(hwnd, GCLP_HCURSOR));
        // FALSE lets the system go on with its own processing; TRUE below ends it, so the cursor
        // just set stays.
        if (cursor == nullptr) return FALSE;
        ::SetCursor(cursor);
        return TRUE;
      }
      return ::DefWindowProcA(hwnd, id, wParam, lParam);
    // F4 can also arrive here without Alt, when no window has the keyboard focus, so the Alt flag
    // is checked too. The sent WM_SYSCOMMAND passes through SystemProcedure, so the class
    // procedure can handle the close itself; the window may be gone when the call returns.
    case WM_SYSKEYDOWN:
      // Alt+F4 closes at once, not through a posted command that waits for the next loop.
      if (wParam == VK_F4 && (HighWord(static_cast<std::uintptr_t>(lParam)) & KF_ALTDOWN) != 0) {
        ::SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
      }
      return ::DefWindowProcA(hwnd, id, wParam, lParam);
    default:
      return ::DefWindowProcA(hwnd, id, wParam, lParam);
  }
}

}  // namespace plat
