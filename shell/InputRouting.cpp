// How the game application hands window messages on: to the user-interface root first, then
// to the input controller, and the few keys that the application handles itself.

#include "chat/ChatWindowHost.h"
#include "host/Global.h"
#include "interfaces/Controller.h"
#include "interfaces/DownloadManager.h"
#include "interfaces/ItemFactory.h"
#include "interfaces/LoginInfo.h"
#include "interfaces/MapView.h"
#include "interfaces/ResFileLoader.h"
#include "interfaces/UserInterface.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "shell/GameApp.h"
#include "shell/WindowProcedure.h"
#include "world/MapLoader.h"

namespace {

// The resource download component's notifications. A finished download of the micro client
// is forgotten by the resource file loader and counted off (only a successful one counts as
// arrived; a map file that failed is fetched again); the multimedia notice makes the download
// component keep the items' multimedia files below the working directory while the item
// factory still wants them.
void OnResourceDownloadNotification(std::uint32_t message, plat::WParam wParam, plat::LParam) {
  IDownloadManager* const downloads = g.m_ResMgrHelper.GetDownloadManager();
  if (message == game_message::MultimediaReady) {
    if (wParam == 0 || downloads == nullptr || g.m_pItemFactory == nullptr ||
        !g.m_pItemFactory->CheckMultimedia()) {
      return;
    }
    const std::string directory = plat::GbkToUtf8(g.m_szWorkDir);
    const std::int32_t entry = downloads->FindEntry("data\\multimedia\\");
    if (entry != -1 && downloads->IsEntryWanted(entry)) {
      downloads->SetEntryLocalPath(entry, directory.c_str(), 1);
    }
    return;
  }

  const ILoginInfo* const login = g.GetLoginInfo();
  if (login == nullptr || login->IsMicro() == 0) return;
  IResFileLoader* const loader = g.GetResFileLoader();
  const auto entryId = static_cast<std::int32_t>(wParam);
  if (loader == nullptr || downloads == nullptr || entryId == -1) return;
  DownloadEntryInfo info{};
  downloads->GetEntryInfo(entryId, &info);
  if (info.state != download_state::Finished) return;
  // Forgotten first, so that a map file whose download failed can be requested again.
  loader->DropRequest(entryId);
  if (info.result == download_result::Ok) {
    loader->CountFinished(entryId);
  } else {
    loader->CountFailed(entryId, info.result);
  }
}

// Mouse messages reach the controller only over a cell of the map.
using MouseOperation = int (IController::*)(plat::WParam, plat::LParam);

MouseOperation MouseOperationOf(std::uint32_t message) {
  switch (message) {
    case plat::msg::MouseMove:
      return &IController::OnMouseMove;
    case plat::msg::LButtonDown:
      return &IController::OnLButtonDown;
    case plat::msg::LButtonUp:
      return &IController::OnLButtonUp;
    case plat::msg::RButtonDown:
      return &IController::OnRButtonDown;
    case plat::msg::RButtonUp:
      return &IController::OnRButtonUp;
    default:
      return nullptr;
  }
}

// The keys the application takes when the controller leaves them.
void OnHotKey(CGameApp& app, plat::WParam key) {
  if (key == plat::vk::F11) app.OnCommand(game_command::FullScreen, 0, 0);
}

}  // namespace

int CGameApp::OnWindowMessage(const WindowMessage& message) {
  if (message.message == plat::msg::MouseMove) {
    const bool otherWindow = message.window != g.m_hWnd;
    if (otherWindow) g_bAppActive = 1;
    GetChatWindowHost()->SetInIndependentChat(otherWindow);
  }
  if (message.message == plat::msg::Move && message.window == g.m_hWnd) {
    if (const plat::WindowHandle chatWindow = GetChatWindowHost()->GetWindow()) {
      plat::PostWindowMessage(chatWindow, kChatWindowReposition, 0, 0);
    }
  }

  if (IUserInterfaceRoot* root = g.m_pUIRoot;
      root != nullptr && message.message != plat::msg::Paint &&
      message.message != game_message::NotForRoot) {
    if (root->OnWindowMessage(message.message, message.wParam, message.lParam) == 0) return 0;
  }

  IController* const controller = g.GetController();
  if (const MouseOperation operation = MouseOperationOf(message.message)) {
    MapCell cell;
    if (controller != nullptr && g_MapLoader.IsCursorOnMap(&cell)) {
      (controller->*operation)(message.wParam, message.lParam);
    }
    return 0;
  }
  switch (message.message) {
    case plat::msg::KeyDown:
      // Without a controller nothing has taken the key.
      if (controller == nullptr || controller->OnKeyDown(message.wParam, message.lParam) != 0) {
        OnHotKey(*this, message.wParam);
      }
      break;
    case plat::msg::KeyUp:
      if (controller != nullptr) controller->OnKeyUp(message.wParam, message.lParam);
      break;
    case plat::msg::SysKeyUp:
      // Alt+Enter.
      if (message.wParam == plat::vk::Return) OnCommand(game_command::FullScreen, 0, 0);
      break;
    case game_message::ControllerNotice:
      if (controller != nullptr) {
        controller->OnCommand(controller_command::WindowMessage4026,
                              static_cast<std::intptr_t>(message.wParam), message.lParam);
      }
      break;
    case game_message::DownloadFinished:
    case game_message::MultimediaReady:
      OnResourceDownloadNotification(message.message, message.wParam, message.lParam);
      break;
    default:
      break;
  }
  return 0;
}
