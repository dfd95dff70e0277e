#include "shell/GameApp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "diag/SystemReport.h"
#include "diag/TraceLine.h"
#include "platform/Window.h"

CGameApp g_GameApp;

bool CGameApp::InitGame(plat::InstanceHandle instance, plat::WindowHandle window, ICanvas*,
                        ITrace* trace, int, int) {
  TraceLine("InitGameStart");
  g_TraceHelper.Attach(trace);
  plat::ShowWindow(window, plat::show::Show);
  plat::UpdateWindow(window);
  m_hInstance = instance;

  WriteSystemInfo();
  return true;
}

bool CGameApp::RunFrame() { return true; }

int CGameApp::OnWindowMessage(const WindowMessage&) { return 0; }

int CGameApp::OnCommand(int command, std::intptr_t data, std::intptr_t) {
  switch (command) {
    case game_command::SetServerName: {
      const auto* text = reinterpret_cast<const char*>(data);
      if (text != nullptr && std::strlen(text) < 511) {
        std::snprintf(m_szServerName, sizeof m_szServerName, "%s", text);
      }
      break;
    }
    case game_command::SetPing:
      m_nPing = static_cast<int>(data);
      break;
    case game_command::GetServerName:
      if (auto* buffer = reinterpret_cast<char*>(data)) {
        const std::size_t length = std::min<std::size_t>(std::strlen(m_szServerName), 255);
        std::memcpy(buffer, m_szServerName, length);
        buffer[length] = '\0';
      }
      break;
    default:
      break;
  }
  return -1;
}

void CGameApp::CloseGame() { m_bClosing = 1; }
