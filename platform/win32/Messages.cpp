#include "platform/Messages.h"

#include <atomic>
#include <optional>

#include "platform/Environment.h"
#include "platform/win32/WindowsApi.h"

// The system's message queue of the main thread. Messages posted without a window are
// thread messages to the main thread, which is the thread that loaded this library.

namespace plat {
namespace {

class MainThread {
 public:
  MainThread() : id_(::GetCurrentThreadId()), start_(::GetTickCount64()) {
    if (const auto delay = QuitAfterMs()) quitAt_ = start_ + *delay;
  }

  DWORD Id() const { return id_; }
  bool IsCurrent() const { return ::GetCurrentThreadId() == id_; }

  // The scripted end of a run (VELMORA_QUIT_AFTER_MS) goes through the normal quit path,
  // once, when its time has come.
  void PostScriptedQuitWhenDue() {
    if (!quitAt_.has_value() || !IsCurrent() || ::GetTickCount64() < *quitAt_) return;
    if (!quitPosted_.exchange(true)) ::PostQuitMessage(0);
  }

  // How long a wait for messages may last before the scripted quit is due.
  DWORD WaitLimit() const {
    if (!quitAt_.has_value() || quitPosted_.load()) return INFINITE;
    const ULONGLONG now = ::GetTickCount64();
    return now >= *quitAt_ ? 0 : static_cast<DWORD>(*quitAt_ - now);
  }

 private:
  DWORD id_;
  ULONGLONG start_;
  std::optional<ULONGLONG> quitAt_;
  std::atomic<bool> quitPosted_{false};
};

// Made as the library is loaded, on the thread that loads it: the main thread.
MainThread& Main() {
  static MainThread* const main = new MainThread;
  return *main;
}
const bool mainThreadKnownAtLoad = (Main(), true);

Message FromSystem(const MSG& system) {
  Message message;
  message.window = reinterpret_cast<WindowHandle>(system.hwnd);
  message.id = system.message;
  message.wParam = system.wParam;
  message.lParam = system.lParam;
  message.time = system.time;
  message.x = system.pt.x;
  message.y = system.pt.y;
  return message;
}

MSG ToSystem(const Message& message) {
  MSG system{};
  system.hwnd = reinterpret_cast<HWND>(message.window);
  system.message = message.id;
  system.wParam = message.wParam;
  system.lParam = message.lParam;
  system.time = message.time;
  system.pt = POINT{message.x, message.y};
  return system;
}

bool HasCharacterQueued(HWND window) {
  MSG queued{};
  return ::PeekMessageA(&queued, window, WM_CHAR, WM_CHAR, PM_NOREMOVE | PM_NOYIELD) ||
         ::PeekMessageA(&queued, window, WM_SYSCHAR, WM_SYSCHAR, PM_NOREMOVE | PM_NOYIELD);
}

}  // namespace

bool PostWindowMessage(WindowHandle window, std::uint32_t id, WParam wParam, LParam lParam) {
  if (window == nullptr) return ::PostThreadMessageA(Main().Id(), id, wParam, lParam) != FALSE;
  return ::PostMessageA(reinterpret_cast<HWND>(window), id, wParam, lParam) != FALSE;
}

void PostQuit(int exitCode) {
  if (Main().IsCurrent()) {
    ::PostQuitMessage(exitCode);
  } else {
    ::PostThreadMessageA(Main().Id(), WM_QUIT, static_cast<WPARAM>(exitCode), 0);
  }
}

bool PeekWindowMessage(Message& message, std::uint32_t removeFlag) {
  Main().PostScriptedQuitWhenDue();
  MSG system{};
  if (!::PeekMessageA(&system, nullptr, 0, 0,
                      (removeFlag & kPeekRemove) != 0 ? PM_REMOVE : PM_NOREMOVE)) {
    return false;
  }
  message = FromSystem(system);
  return true;
}

bool WaitWindowMessage(Message& message) {
  for (;;) {
    Main().PostScriptedQuitWhenDue();
    MSG system{};
    if (::PeekMessageA(&system, nullptr, 0, 0, PM_REMOVE)) {
      message = FromSystem(system);
      return system.message != WM_QUIT;
    }
    ::MsgWaitForMultipleObjectsEx(0, nullptr, Main().WaitLimit(), QS_ALLINPUT,
                                  MWMO_INPUTAVAILABLE);
  }
}

bool TranslateWindowMessage(const Message& message) {
  if (message.id != WM_KEYDOWN && message.id != WM_SYSKEYDOWN) return false;
  // The system answers true for every key message; the platform answers whether the key
  // typed something.
  const HWND window = reinterpret_cast<HWND>(message.window);
  const bool queuedBefore = HasCharacterQueued(window);
  const MSG system = ToSystem(message);
  const bool translated = ::TranslateMessage(&system) != FALSE;
  if (!translated) return false;
  // With characters queued already, the key's own table says whether it types one.
  if (queuedBefore) return ::MapVirtualKeyA(static_cast<UINT>(message.wParam), MAPVK_VK_TO_CHAR) != 0;
  return HasCharacterQueued(window);
}

LResult DispatchWindowMessage(const Message& message) {
  if (message.window == nullptr) return 0;
  const MSG system = ToSystem(message);
  return ::DispatchMessageA(&system);
}

}  // namespace plat
