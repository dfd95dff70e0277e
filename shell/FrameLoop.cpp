// The frame step of the game application: pacing, the passes of a frame, drawing, presenting
// and the swap of the two canvases.

#include <cstdio>
#include <mutex>
#include <utility>

#include "chat/ChatWindowHost.h"
#include "diag/Profiler.h"
#include "diag/StartupStages.h"
#include "diag/TraceLine.h"
#include "host/Global.h"
#include "interfaces/Actor.h"
#include "interfaces/Canvas.h"
#include "interfaces/ChatClient.h"
#include "interfaces/MapView.h"
#include "interfaces/Script.h"
#include "interfaces/TimerAxis.h"
#include "interfaces/UserInterface.h"
#include "interfaces/WindowSystem.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "shell/GameApp.h"
#include "shell/ProcessState.h"
#include "shell/WindowProcedure.h"

namespace {

constexpr std::uint32_t kScriptCheckInterval = 1000;

// The statistics panel: a half-transparent blue box at the bottom left with green lines.
constexpr plat::Rect kPanelRect{0, 435, 400, 600};
constexpr std::uint16_t kPanelBlue = Rgb565(0, 0, 255);
constexpr int kPanelAlpha = 128;
constexpr std::uint16_t kPanelGreen = Rgb565(0, 255, 0);

}  // namespace

// The pass runs only when CFrameStep takes a frame, while the script check is reached on every
// call and keeps its own interval. The active flag is read afresh each time, so a change takes
// effect on the next call.
bool CGameApp::RunFrame() {
  m_FrameStep.Run(m_Statistics, g_bAppActive != 0, [this] { RunFramePass(); });
  CheckScriptChanges();
  return true;
}

// Timers fire before the view is centred and drawn, so whatever they change is already in this
// frame's picture.
void CGameApp::RunFramePass() {
  ProfileBegin("Timer::OnCheck");
  if (ITimerAxis* axis = g.m_TimerAxisHelper.Get()) axis->FireTimers();
  ProfileEnd();

  ProfileBegin("ScrolltoCenter");
  ScrollToCenter();
  ProfileEnd();

  // Timers and centring go on while the window is minimised; only drawing, presenting and the
  // canvas swap are left out.
  if (plat::IsMinimized(g.m_hWnd)) return;

  ProfileBegin("Update");
  DrawFrame(true);
  GetChatWindowHost()->Redraw();
  ProfileEnd();

  PresentFrame();
}

// Keeps the map view on the hero's position; without an actor or a map view nothing happens.
void CGameApp::ScrollToCenter() {
  if (g.m_pActor == nullptr || g.m_pMapView == nullptr) return;
  MapPoint centre;
  IActorFocus* const focus =
      g.m_pActor->QueryScreenPoint(actor_query::Hero, actor_query::Position, &centre);
  // Without a focus object there is nothing to activate, but the point it filled in still
  // centres the view.
  if (focus != nullptr) focus->Activate();
  g.m_pMapView->CenterOn(centre.x, centre.y);
}

// Draws the layers from back to front: map, user interface, chat, ticker, statistics. A later
// layer covers an earlier one, so the order of the calls is the stacking order.
void CGameApp::DrawFrame(bool clear) {
  ICanvas* const canvas = m_pFrontCanvas;
  if (canvas != nullptr) {
    if (clear) canvas->Reset();
    if (g.m_pMapView != nullptr) g.m_pMapView->Draw(canvas, g.m_pDefaultFont);
    // The paint message carries no canvas; PresentFrame gives XDesktop the next canvas to draw on
    // after each swap.
    if (g.m_pUIRoot != nullptr) g.m_pUIRoot->OnWindowMessage(plat::msg::Paint, 0, 0);
    if (IChatClient* chat = g.GetChatClient()) chat->Draw(canvas);
    DrawStatusTicker();
    // The map's Flags option also switches the statistics panel; ToggleMapOptions changes it.
    if (g.m_pMapView != nullptr && g.m_pMapView->QueryOption(map_option::Flags) != 0) {
      DrawStatisticsPanel();
    }
  }
  m_cd.MarkFrameSeen();
}

// Uses m_pFrontCanvas without a test, as DrawStatisticsPanel does: DrawFrame calls both only when
// there is a canvas.
void CGameApp::DrawStatusTicker() {
  StatusTexts texts;
  texts.versionText = m_szVersionText;
  texts.serverName = m_szServerName;
  texts.ping = m_nPing;
  texts.noticeText = m_szNoticeText;
  texts.noticeColour = m_wNoticeColour;
  texts.localTime = plat::CurrentLocalTime();
  const StatusLine line = m_StatusTicker.Select(m_FrameClock.Now(), texts);
  // An empty selection means there is nothing to show at this moment.
  if (line.text.empty()) return;
  if (IBitmap* picture = m_pFrontCanvas->GetBitmap()) {
    picture->DrawText(g.m_pSecondFont, 0, 0, line.text.c_str(), line.colour, 1);
  }
}

void CGameApp::DrawStatisticsPanel() {
  ICanvas* const canvas = m_pFrontCanvas;
  canvas->FillRect(kPanelRect, kPanelBlue, draw_mode::Blend, kPanelAlpha);
  const CFrameStatistics& s = m_Statistics;
  // All rows share this buffer, and the lambda reads it by reference, so each text must be drawn
  // before the next one is formatted.
  char line[128];
  const auto draw = [&](int y) { canvas->DrawText(0, y, line, kPanelGreen); };
  std::snprintf(line, sizeof line, "dwTick = %d", static_cast<int>(s.m_dwTick));
  draw(435);
  std::snprintf(line, sizeof line, "dwTimes = %d", static_cast<int>(s.m_dwTimes));
  draw(450);
  std::snprintf(line, sizeof line, "dwError = %d", static_cast<int>(s.m_dwError));
  draw(465);
  std::snprintf(line, sizeof line, "dwRenderTime = %d", static_cast<int>(s.m_dwRenderTime));
  draw(480);
  std::snprintf(line, sizeof line, "dwRenderTimes = %d", static_cast<int>(s.m_dwRenderTimes));
  draw(495);
  std::snprintf(line, sizeof line, "fFps = %4.4f", static_cast<double>(s.m_fFps));
  draw(510);
  std::snprintf(line, sizeof line, "dwWholeFps = %d", static_cast<int>(s.m_dwWholeFps));
  draw(525);
  std::snprintf(line, sizeof line, "dwTime = %d", static_cast<int>(s.m_dwTime));
  draw(540);
  // A null pointer must not reach %s, so a missing player state prints as empty text.
  std::snprintf(line, sizeof line, "PlayerState = %s",
                s.m_szPlayerState != nullptr ? s.m_szPlayerState : "");
  draw(550);
  std::snprintf(line, sizeof line, "dwOnCheckTime = %d", static_cast<int>(s.m_dwOnCheckTime));
  draw(565);
  std::snprintf(line, sizeof line, "fUpdateToScreenTime = %4.4f",
                static_cast<double>(s.m_fUpdateToScreenTime));
  draw(580);
}

void CGameApp::PresentFrame() {
  CChatWindowHost* const chat = GetChatWindowHost();
  // Held to the end of the function, so the cursor thread cannot draw on a canvas while it is
  // being shown or while the two are swapped.
  std::lock_guard lock(g_csCursor);
  // In independent chat the cursor is not drawn into the frame, and the drawer keeps the canvas it
  // had.
  if (!chat->IsInIndependentChat()) {
    m_cd.SetCanvas(m_pFrontCanvas);
    m_cd.DrawInFrame(m_pFrontCanvas);
  }

  ProfileBegin("UpdateToScreen");
  chat->Present();
  m_cd.Present(m_pFrontCanvas);
  ProfileEnd();
  // Start-up time is measured up to this line (bench/run).
  static bool firstFramePresented = false;
  // The exchange returns the old value, so the block runs for the first presented frame only.
  if (!std::exchange(firstFramePresented, true)) {
    TraceLine("First frame presented");
    MarkStartupStage("first_frame");
  }

  // After the swap the back canvas is the one just shown. The cursor drawer still points to it and
  // can move the cursor there while the next frame is drawn on the other canvas.
  std::swap(m_pFrontCanvas, m_pBackCanvas);
  g.m_pCanvas = m_pBackCanvas;
  XDesktop::GetInstance()->SetCanvas(m_pFrontCanvas);
}

void CGameApp::CheckScriptChanges() {
  const std::uint32_t now = m_FrameClock.Now();
  // Unsigned subtraction survives a wrap of the clock: from 0xFFFFFF00 to 0x00000300 gives 0x400,
  // or 1024 ms, and the check is due.
  if (now - m_dwLastScriptCheck < kScriptCheckInterval) return;
  m_dwLastScriptCheck = now;
  if (g.m_pScriptUpdate != nullptr) g.m_pScriptUpdate->CheckForChanges();
}
