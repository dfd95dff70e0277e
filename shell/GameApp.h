#pragma once

#include <cstdint>

#include "interfaces/GameApp.h"

// The game application: brought up by InitGame, driven one frame per message-loop pass and
// closed by CloseGame.
class CGameApp : public CGameAppBase {
 public:
  bool InitGame(plat::InstanceHandle instance, plat::WindowHandle window, ICanvas* canvas,
                ITrace* trace, int, int) override;
  bool RunFrame() override;
  int OnWindowMessage(const WindowMessage& message) override;
  int OnCommand(int command, std::intptr_t data, std::intptr_t output) override;
  void CloseGame();

  const char* GetServerName() const { return m_szServerName; }
  int GetPing() const { return m_nPing; }
  ICanvas* GetFrontCanvas() const { return m_pFrontCanvas; }
  ICanvas* GetBackCanvas() const { return m_pBackCanvas; }

 private:
  // The double buffer: two canvases of the game area's size, each on a bitmap of its own.
  void CreateCanvases(ITrace* trace);
  // The modules that the application creates after g, each framed by its trace lines; false
  // after the failure box of the first one that fails.
  bool CreateGameModules();

  int m_nPing = 0;
  std::int32_t m_bClosing = 0;
  ICanvas* m_pFrontCanvas = nullptr;
  ICanvas* m_pBackCanvas = nullptr;
  plat::InstanceHandle m_hInstance = nullptr;
  char m_szServerName[512] = {};
};

extern CGameApp g_GameApp;

// Numbered commands of the game application.
namespace game_command {
inline constexpr int SetServerName = 1111;
inline constexpr int SetPing = 1112;
inline constexpr int GetServerName = 1113;
}  // namespace game_command
