#include "platform/posix/SdlScreen.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/Environment.h"
#include "platform/LastError.h"
#include "platform/posix/SdlDisplayModes.h"
#include "platform/posix/SdlEventPump.h"
#include "platform/posix/SdlKeyboard.h"
#include "platform/posix/SdlMouse.h"
#include "platform/posix/SdlWindows.h"
#include "platform/posix/WindowDrag.h"
#include "platform/posix/X11HotKeys.h"

#include <SDL.h>

namespace plat::posix {
namespace {

std::mutex g_screenMutex;
std::unique_ptr<SdlScreen> g_screen;
// Read without the lock by every post and peek.
std::atomic<SdlScreen*> g_openScreen{nullptr};
bool g_screenTried = false;

}  // namespace

SdlScreen::SdlScreen(OpenKey)
    : mouse_(std::make_unique<SdlMouse>()),
      windows_(std::make_unique<SdlWindows>()),
      drag_(std::make_unique<WindowDrag>(*mouse_)),
      hotKeys_(std::make_unique<X11HotKeys>()),
      keyboard_(std::make_unique<SdlKeyboard>()),
      events_(std::make_unique<SdlEventPump>(*windows_, *mouse_, *drag_, *keyboard_, *hotKeys_)) {}

SdlScreen::~SdlScreen() {
  g_openScreen = nullptr;
  // The windows go before the video subsystem that made them.
  events_.reset();
  windows_.reset();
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
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_StartTextInput();
  g_openScreen = g_screen.get();
  return g_screen.get();
}

SdlScreen* SdlScreen::IfOpen() { return g_openScreen.load(); }

bool SdlScreen::OnUiThread() const { return std::this_thread::get_id() == uiThread_; }

void SdlScreen::AddWindow(WindowHandle window) {
  if (!OnUiThread()) return;
  if (_XDisplay* display = windows_->Add(window)) mouse_->UseDisplay(display);
}

void SdlScreen::RemoveWindow(WindowHandle window) {
  if (!OnUiThread()) return;
  UngrabHotKeysOf(window);
  if (drag_->Dragged() == window) drag_->End();
  if (windows_->Remove(window)) keyboard_->Forget(window);
}

void SdlScreen::Update(WindowHandle window) {
  if (OnUiThread()) {
    windows_->Update(window);
  } else {
    events_->RequestUpdate(window);
  }
}

void SdlScreen::Focus(WindowHandle window) {
  if (OnUiThread()) windows_->Focus(window);
}

void* SdlScreen::NativeWindow(WindowHandle window) {
  return OnUiThread() ? windows_->SdlOf(window) : nullptr;
}

void SdlScreen::Pump() {
  if (OnUiThread()) events_->Pump();
}

void SdlScreen::WaitForEvents(int timeoutMs) {
  if (OnUiThread()) events_->WaitForEvents(timeoutMs);
}

void SdlScreen::Wake() { events_->Wake(); }

Point SdlScreen::CursorPosition() {
  return OnUiThread() ? mouse_->GlobalPosition() : mouse_->LastSeen();
}

void SdlScreen::ShowCursor(bool visible) {
  if (OnUiThread()) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  } else {
    events_->RequestCursor(visible);
  }
}

void SdlScreen::CaptureMouse(bool on) {
  if (OnUiThread()) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void SdlScreen::BeginDrag(WindowHandle window, Point screenPoint) {
  if (OnUiThread()) drag_->Begin(window, screenPoint);
}

void SdlScreen::EndDrag() {
  if (OnUiThread()) drag_->End();
}

bool SdlScreen::GrabHotKey(WindowHandle window, int id, std::uint32_t modifiers,
                           std::uint32_t virtualKey) {
  if (!OnUiThread()) {
    SetLastError(error::AccessDenied);
    return false;
  }
  return hotKeys_->Grab(window, windows_->SdlOf(window), id, modifiers, virtualKey);
}

bool SdlScreen::UngrabHotKey(WindowHandle window, int id) {
  return OnUiThread() && hotKeys_->Ungrab(window, windows_->SdlOf(window), id);
}

void SdlScreen::UngrabHotKeysOf(WindowHandle window) {
  if (OnUiThread()) hotKeys_->UngrabAllOf(window, windows_->SdlOf(window));
}

std::optional<SdlScreen::TypedText> SdlScreen::TakeTypedText(const Message& keyDown) {
  return keyboard_->TakeTypedText(keyDown);
}

std::vector<DisplayMode> SdlScreen::DisplayModes() { return SdlDisplayModes(); }

std::optional<DisplayMode> SdlScreen::DesktopMode() { return SdlDesktopMode(); }

}  // namespace plat::posix
