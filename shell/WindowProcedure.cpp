/*
 * Routes the game window's messages. Clicks and keys are dropped first when the game is inactive,
 * minimised or hidden; whatever passes goes to the game application and then to the switch, which
 * answers it here or leaves it to the default procedure. The activity flag is set by the size,
 * activation and cursor messages and steers that first gate. Closing runs in stages: a system
 * close command may ask the player, the close message destroys the window, and the destroy message
 * posts the quit that ends the message loop.
 */
#include "shell/WindowProcedure.h"

#include "chat/ChatWindowHost.h"
#include "diag/TraceLine.h"
#include "host/Global.h"
#include "interfaces/MapView.h"
#include "interfaces/NetworkLink.h"
#include "interfaces/TimerAxisAux.h"
#include "interfaces/UserInterface.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/Modules.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/Window.h"
#include "shell/GameApp.h"
#include "shell/GameWindow.h"
#include "shell/GameWindowFrame.h"
#include "shell/Screenshot.h"

// Starts at 0, so clicks and keys are dropped until a size, activation or cursor message sets it.
std::atomic<std::int32_t> g_bAppActive{0};

namespace {

// The boss key: F10 hides the game (and its chat window) and shows it again, also while
// another program has the focus.
constexpr int kBossKeyId = 100;
// Remembers whether registration worked, so that closing unregisters only a key that is held.
bool g_bBossKeyRegistered = false;
bool g_bHiddenByBossKey = false;

// Menu commands (menu resource 217) that the window handles itself.
constexpr std::uint32_t kMenuExit = 32772;
constexpr std::uint32_t kMenuAbout = 32773;

constexpr int kTimerAxisAuxVersion = 1;

// Mouse clicks and keys count only while the player is looking at the game.
bool IsGatedMessage(std::uint32_t message) {
  // The range runs over the button messages of the left, right and middle buttons. Mouse movement
  // lies outside it and passes even when the game is inactive.
  return (message >= plat::msg::LButtonDown && message <= plat::msg::MButtonDblClk) ||
         message == plat::msg::KeyDown || message == plat::msg::KeyUp || message == plat::msg::Char;
}

bool IsAltCombination(plat::WParam key) {
  return plat::IsKeyDown(plat::vk::Menu) && (key == plat::vk::F4 || key == plat::vk::Space);
}

// The timer axis's auxiliary object, from the timer axis's library when it is loaded.
ITimerAxisAux* TimerAxisAux() {
  const plat::ModuleHandle axis = plat::FindLoadedModule("Axis.dll");
  if (axis == nullptr) return nullptr;
  const auto create = reinterpret_cast<CreateAxisAuxFn>(plat::FindExport(axis, "CreateAxisAux"));
  return create != nullptr ? create(kTimerAxisAuxVersion) : nullptr;
}

void RegisterBossKey(plat::WindowHandle window) {
  // The boss key is off unless config.ini sets BossKey to something other than 0.
  if (plat::ReadProfileInt("Option", "BossKey", 0, ".\\config.ini") == 0) return;
  g_bBossKeyRegistered = plat::RegisterHotKey(window, kBossKeyId, 0, plat::vk::F10);
  if (!g_bBossKeyRegistered) TraceLine("Register Boss Key Failed!");
}

void ToggleBossKeyHiding(plat::WindowHandle window) {
  // The flag flips first, so the game window and the chat window are both given the same new
  // state.
  g_bHiddenByBossKey = !g_bHiddenByBossKey;
  plat::ShowWindow(window, g_bHiddenByBossKey ? plat::show::Hide : plat::show::Show);
  GetChatWindowHost()->SetHiddenByBossKey(g_bHiddenByBossKey);
}

plat::LResult OnSetCursor(plat::WindowHandle window, plat::WParam wParam, plat::LParam lParam) {
  // A cursor message counts as a sign of activity, so the flag can come back without an activation
  // message.
  g_bAppActive = 1;
  plat::Point cursor;
  plat::GetCursorPosition(cursor);
  // Both forms are needed: the client rectangle is compared in client coordinates, WindowFromPoint
  // takes screen coordinates.
  plat::Point clientPoint = cursor;
  plat::ScreenToClient(window, clientPoint);
  plat::Rect client;
  plat::GetClientRect(window, client);
  // Right and bottom are exclusive: in a client area 800 wide, x = 799 is inside and 800 is not.
  const bool inClient = clientPoint.x >= client.left && clientPoint.x < client.right &&
                        clientPoint.y >= client.top && clientPoint.y < client.bottom;
  // The point alone is not enough, because another window may cover the game there; the message
  // must also name this window.
  if (inClient && plat::WindowFromPoint(cursor) == window &&
      reinterpret_cast<plat::WindowHandle>(wParam) == window) {
    // The game draws its own cursor over the game area.
    plat::SetArrowCursor(false);
    // A nonzero answer tells Windows that the cursor is dealt with, so it does not set one of its
    // own.
    return 1;
  }
  plat::ShowSystemCursor(true);
  GetChatWindowHost()->SetInIndependentChat(false);
  return plat::DefaultWindowProcedure(window, plat::msg::SetCursor, wParam, lParam);
}

plat::LResult OnKeyUp(plat::WindowHandle window, plat::WParam wParam, plat::LParam lParam) {
  if (IsAltCombination(wParam)) return 1;
  switch (wParam) {
    // Handled on release because Windows sends no key-down message for Print Screen.
    case plat::vk::Snapshot:
      TakeScreenshot();
      return 0;
    case plat::vk::F9:
      if (g.m_pMapView != nullptr) g.m_pMapView->OnF9(1);
      return 0;
    // Taken here so that the default procedure does not see it.
    case plat::vk::F12:
      return 0;
    default:
      return plat::DefaultWindowProcedure(window, plat::msg::KeyUp, wParam, lParam);
  }
}

void ShowAbout(plat::WindowHandle window) {
  char productName[256] = {};
  plat::LoadStringResource(plat::ExecutableInstance(), game_resource::ProductName, productName,
                           sizeof productName);
  plat::ShowMessageBox(window, productName, "关于", plat::mb::Ok | plat::mb::IconInformation);
}

plat::LResult OnMenuCommand(plat::WindowHandle window, plat::WParam wParam, plat::LParam lParam) {
  const std::uint32_t command = plat::LowWord(wParam);
  // The application hears of the command first, even of Exit, while the window still exists.
  g_GameApp.OnCommand(static_cast<int>(command), 0, 0);
  switch (command) {
    case kMenuExit:
      plat::DestroyWindow(window);
      return 0;
    case kMenuAbout:
      ShowAbout(window);
      return 0;
    default:
      return plat::DefaultWindowProcedure(window, plat::msg::Command, wParam, lParam);
  }
}

plat::LResult OnSystemCommand(plat::WindowHandle window, plat::WParam wParam, plat::LParam lParam) {
  // Windows uses the low four bits itself, so they are masked off: 0xF063 compares as 0xF060.
  switch (wParam & 0xFFF0) {
    case plat::system_command::KeyMenu:
      // The Alt key never opens the window menu.
      return 0;
    case plat::system_command::Close:
      if (g.m_pNetLink != nullptr && g.m_pNetLink->GetLinkState() == link_state::InGame) {
        // In a running game the user interface asks in its own way.
        if (g.m_pUIRoot != nullptr) g.m_pUIRoot->OnCommand(root_command::LeaveGame, 3, 0, 0);
        return 0;
      }
      // The second button, No, is the default, so pressing Enter at once keeps the game running.
      if (plat::ShowMessageBox(window, "确认要结束游戏吗?", "提示",
                               plat::mb::YesNo | plat::mb::IconQuestion |
                                   plat::mb::DefaultButton2) != plat::answer::Yes) {
        return 0;
      }
      // A confirmed close goes on to the default procedure, which answers it with a close message
      // to this same window.
      break;
    default:
      break;
  }
  return plat::DefaultWindowProcedure(window, plat::msg::SysCommand, wParam, lParam);
}

plat::LResult OnPowerBroadcast(plat::WParam wParam) {
  TraceLine("WM_POWERBROADCAST : wParam = %d", static_cast<int>(wParam));
  // The processor clock may have changed speed: the timer axis measures it again.
  if (ITimerAxisAux* aux = TimerAxisAux()) {
    aux->Recalibrate();
    TraceLine("变频 : CpuFreq =  %08llu", static_cast<unsigned long long>(aux->GetClockRate()));
  }
  return plat::kBroadcastQueryDeny;
}

}  // namespace

plat::LResult GameWindowProcedure(plat::WindowHandle window, std::uint32_t message,
                                  plat::WParam wParam, plat::LParam lParam) {
  // The gate stands before OnWindowMessage, so a dropped click or key reaches neither the
  // application nor the switch. It also covers button releases, so OnGameWindowButtonUp is not
  // called while the game is inactive.
  if (window != nullptr && IsGatedMessage(message)) {
    if (g_bAppActive == 0) {
      TraceLine("窗口非活动,返回 %X\n", message);
      return 0;
    }
    if (plat::IsMinimized(window) || !plat::IsWindowVisible(window)) {
      TraceLine("非窗口化,返回 %X\n", message);
      return 0;
    }
  }

  g_GameApp.OnWindowMessage(WindowMessage{window, message, wParam, lParam});

  switch (message) {
    case plat::msg::Create:
      // The hot key is bound to the window handle, which first becomes available with this
      // message.
      RegisterBossKey(window);
      return 0;
    case plat::msg::Destroy:
      // The 0 becomes the quit message's wParam and so the result of RunMessageLoop.
      plat::PostQuit(0);
      return 0;
    case plat::msg::Size:
      g_bAppActive =
          (wParam == plat::size_type::Minimized || wParam == plat::size_type::MaxHide) ? 0 : 1;
      // Maximising is also passed on as the full-screen command.
      if (wParam == plat::size_type::Maximized) g_GameApp.OnCommand(game_command::FullScreen, 0, 0);
      return 0;
    case plat::msg::Activate: {
      // The low word holds the activation state; the high word tells whether the window is
      // minimised and would spoil the comparison.
      const std::uint32_t state = plat::LowWord(wParam);
      g_bAppActive =
          (state == plat::activate::Active || state == plat::activate::ClickActive) ? 1 : 0;
      return 0;
    }
    case plat::msg::ActivateApp:
      g_bAppActive = static_cast<std::int32_t>(wParam);
      return 0;
    case plat::msg::Close:
      // The flag takes the opposite of the result, so it stays set if unregistering fails.
      if (g_bBossKeyRegistered) g_bBossKeyRegistered = !plat::UnregisterHotKey(window, kBossKeyId);
      plat::DestroyWindow(window);
      return 0;
    case plat::msg::SetCursor:
      return OnSetCursor(window, wParam, lParam);
    case plat::msg::GetMinMaxInfo:
      FillGameWindowSizeLimits(*reinterpret_cast<plat::MinMaxInfo*>(lParam));
      return 0;
    case plat::msg::CopyData:
      return 1;
    case plat::msg::NcCalcSize:
      return OnGameWindowCalcSize(window, wParam, lParam);
    case plat::msg::NcHitTest:
      return OnGameWindowHitTest(window, wParam, lParam);
    case plat::msg::NcPaint:
      return OnGameWindowFramePaint(window);
    case plat::msg::NcLButtonDown:
      return OnGameWindowFrameButtonDown(window, wParam, lParam);
    case plat::msg::MouseMove:
      OnGameWindowMouseMove(window, lParam);
      return 0;
    case plat::msg::LButtonUp:
      OnGameWindowButtonUp(window, lParam);
      return 0;
    case plat::msg::KeyDown:
      if (IsAltCombination(wParam)) return 1;
      return plat::DefaultWindowProcedure(window, message, wParam, lParam);
    case plat::msg::SysKeyDown:
      // Windows reports keys pressed with Alt through this message. Answering here keeps the
      // default procedure from turning Alt+F4 into a close command.
      if (wParam == plat::vk::F4 || wParam == plat::vk::Space) return 0;
      return plat::DefaultWindowProcedure(window, message, wParam, lParam);
    case plat::msg::SysChar:
      // Neither answer calls the default procedure, so Alt with a letter does not search for a
      // menu.
      return IsAltCombination(wParam) ? 1 : 0;
    case plat::msg::KeyUp:
      return OnKeyUp(window, wParam, lParam);
    case plat::msg::Command:
      return OnMenuCommand(window, wParam, lParam);
    case plat::msg::SysCommand:
      return OnSystemCommand(window, wParam, lParam);
    case plat::msg::HotKey:
      // The id is not compared, as RegisterBossKey is the one place here that registers a hot key.
      ToggleBossKeyHiding(window);
      return 0;
    case plat::msg::PowerBroadcast:
      return OnPowerBroadcast(wParam);
    case game_message::Ignored:
      return 0;
    default:
      return plat::DefaultWindowProcedure(window, message, wParam, lParam);
  }
}
