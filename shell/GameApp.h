#pragma once

#include <cstdint>

#include "interfaces/GameApp.h"
#include "shell/CursorDrawer.h"
#include "shell/FrameStep.h"
#include "shell/StatusTicker.h"
#include "shell/TimerAxisTunner.h"

class IBitmap;

// The game application: brought up by InitGame, driven one frame per message-loop pass and
// closed by CloseGame.
class CGameApp : public CGameAppBase {
 public:
  bool InitGame(plat::InstanceHandle instance, plat::WindowHandle window, ICanvas* canvas,
                ITrace* trace, int, int) override;
  // One pass of the message loop: takes a frame whenever a step length has accumulated.
  // Always true.
  bool RunFrame() override;
  int OnWindowMessage(const WindowMessage& message) override;
  int OnCommand(int command, std::intptr_t data, std::intptr_t output) override;
  void CloseGame();

  const char* GetServerName() const { return m_szServerName; }
  const char* GetNoticeText() const { return m_szNoticeText; }
  std::uint16_t GetNoticeColour() const { return m_wNoticeColour; }
  int GetPing() const { return m_nPing; }
  ICanvas* GetFrontCanvas() const { return m_pFrontCanvas; }
  ICanvas* GetBackCanvas() const { return m_pBackCanvas; }
  const CFrameStatistics& GetFrameStatistics() const { return m_Statistics; }

 private:
  // The double buffer: two canvases of the game area's size, each on a bitmap of its own.
  void CreateCanvases(ITrace* trace);
  // The modules that the application creates after the controller, each framed by its trace
  // lines; false after the failure box of the first one that fails.
  bool CreateGameModules();
  // The cursor thread: one pass every 5 ms under g_csCursor until shut-down.
  void StartCursorThread();
  void RunCursorThread();
  // What the map loader releases when the game ends: the input controller, the map view with
  // its user-interface root, and the item factory.
  void UnloadMap();

  // One pass of a frame that is taken: timers, the view's centre, drawing and presenting.
  void RunFramePass();
  void ScrollToCenter();
  void DrawFrame(bool clear);
  void DrawStatusTicker();
  void DrawStatisticsPanel();
  // Draws the cursor, presents the front canvas and swaps the canvases, under g_csCursor.
  void PresentFrame();
  // Lets edited script files reload, about once a second.
  void CheckScriptChanges();

  void SetNotice(const char* text, std::uint32_t colour);
  // Command 1016: query (data 1), switch to a state (data 2) or toggle.
  void OnFullScreenCommand(std::intptr_t data, std::intptr_t output);
  void ToggleFullScreen();
  // Command 1017: the map view's grid, and its flags with the flags bitmap.
  void ToggleMapOptions();

  CFrameStatistics m_Statistics;
  CCursorDrawer m_cd;
  int m_nPing = 0;
  std::int32_t m_bClosing = 0;
  ICanvas* m_pFrontCanvas = nullptr;
  ICanvas* m_pBackCanvas = nullptr;
  IBitmap* m_pFlagsBitmap = nullptr;
  plat::InstanceHandle m_hInstance = nullptr;
  char m_szVersionText[512] = {};
  char m_szServerName[512] = {};
  char m_szNoticeText[512] = {};
  std::uint16_t m_wNoticeColour = 0;

  CTimerAxisClock m_FrameClock;
  CFrameStep m_FrameStep{m_FrameClock};
  CStatusTicker m_StatusTicker;
  CTimerAxisTunner m_TimerAxisTunner;
  std::uint32_t m_dwLastScriptCheck = 0;
};

extern CGameApp g_GameApp;
