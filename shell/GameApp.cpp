/*
 * Brings the game up, answers its commands and takes it down again. InitGame builds in order of
 * dependence: canvases, cursor drawer, fonts, the global g, the controller, the game modules and
 * last the cursor thread, which draws on what was built before it. OnCommand offers each command
 * to the controller first and handles the rest here, storing the texts that the frame's status
 * ticker reads. CloseGame releases the drawing objects only after the cursor drawer has let go of
 * them.
 */
#include "shell/GameApp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "chat/ChatWindowHost.h"
#include "diag/StartupStages.h"
#include "diag/SystemReport.h"
#include "diag/TraceLine.h"
#include "host/Global.h"
#include "interfaces/Canvas.h"
#include "interfaces/Controller.h"
#include "interfaces/MapView.h"
#include "interfaces/UserInterface.h"
#include "interfaces/WindowSystem.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Thread.h"
#include "platform/Window.h"
#include "shell/NoticeText.h"
#include "shell/ProcessState.h"
#include "shell/WindowProcedure.h"
#include "windowing/DisplayMode.h"
#include "world/ImageFile.h"
#include "world/MapLoader.h"

CGameApp g_GameApp;

namespace {

// A start-up step's failure text, raised inside InitGame and reported at its end.
struct InitFailure {
  // Points to a string literal at each throw, so nothing has to be freed.
  const char* text;
};

struct ModuleStep {
  const char* startText;
  const char* finishText;  // null: the step writes no finish line
  const char* failureText;
  // A plain function pointer: the lambdas in the table capture nothing and reach their modules
  // through globals.
  bool (*create)();
};

// The client world lives inside g: creating it hooks it to the controller and the events.
bool CreateClientWorld() { return g.m_World.Create() != 0; }

// The modules after the controller, in their order.
constexpr ModuleStep kModuleSteps[] = {
    {"Start game module Create", "Finish game module Create", "Create game module Failed!",
     [] { return g_GameModuleHelper.Create(&g); }},
    {"Start game world Create", "Finish game world Create", "Create game world Failed!",
     CreateClientWorld},
    {"Start chat module Create", "Finish chat module Create", "Create chat module Failed!",
     [] { return g_ChatHelper.Create(&g); }},
    {"Start firend system Create", "Finish firend system Create", "Create firend system Failed!",
     [] { return g_FriendHelper.Create(&g); }},
    {"Start team module Create", "Finish team module Create", "Create team module Failed!",
     [] { return g_TeamHelper.Create(&g); }},
    {"Start Interact Client Create", "Finish Interact Client Create",
     "Create Interact Client Failed!", [] { return g_InteractHelper.Create(&g); }},
    {"Start Container Client Create", "Finish Container Client Create",
     "Create Container Client Failed!", [] { return g_ContainerHelper.Create(&g); }},
    {"Start npc client system Create", "Finish npc client system Create",
     "Create npc client system Failed!", [] { return g_NpcTradeHelper.Create(&g); }},
    {"Start clan client Create", nullptr, "Start clan client Failed!",
     [] { return g_ClanHelper.Create(&g); }},
    {"Start orbitaccount client Create", "finish orbitaccount client Create",
     "Start orbitaccount client Failed!", [] { return g_AccountHelper.Create(); }},
};

// Full-screen runs the game area's size at 16 bits per pixel, 75 Hz unless the desktop says
// otherwise.
constexpr int kFullScreenBitsPerPixel = 16;
constexpr int kFullScreenFrequency = 75;

constexpr int kRootDisplayFullScreen = 4;

// Milliseconds of sleep between passes, which allows at most about 200 passes a second.
constexpr std::uint32_t kCursorPassInterval = 5;

// The bitmap is released first because it is reached through the canvas. The pointer is taken by
// reference and cleared, so a repeated call does nothing.
void ReleaseCanvas(ICanvas*& canvas) {
  if (canvas == nullptr) return;
  if (IBitmap* bitmap = canvas->GetBitmap()) bitmap->Release();
  canvas->Release();
  canvas = nullptr;
}

}  // namespace

// A failed step inside the try block throws InitFailure; the handler reports it, undoes the start
// through CloseGame and returns false.
bool CGameApp::InitGame(plat::InstanceHandle instance, plat::WindowHandle window, ICanvas* canvas,
                        ITrace* trace, int, int) {
  try {
    TraceLine("InitGameStart");
    g_TraceHelper.Attach(trace);
    plat::ShowWindow(window, plat::show::Show);
    plat::UpdateWindow(window);
    m_hInstance = instance;

    // Must come before g.Create, which is given m_pFrontCanvas.
    if (canvas == nullptr) CreateCanvases(trace);

    // The result is not needed here: DrawInFrame and ThreadPass test for the save buffer
    // themselves.
    m_cd.Create(trace);
    // Switching screen updates through g thus reaches the cursor drawer's enabled flag, which
    // governs both Present and the thread.
    g.SetScreenUpdateTarget([this](int enabled) { m_cd.SetEnabled(enabled); });
    TraceLine("m_cd.Create(pTrace)");

    char currentDirectory[260] = {};
    plat::GetCurrentDir(sizeof currentDirectory, currentDirectory);

    XFontCreate* const fonts = XFontCreate::GetInstance();
    ITTFont* const defaultFont = fonts->CreateFontA("宋体", 12, 0, 0, 0, 0, 1024);
    ITTFont* const secondFont = fonts->CreateFontA("宋体", 12, 0, 0, 0, 1, 1024);
    MarkStartupStage("fonts");

    if (!g.Create(instance, currentDirectory, window, m_pFrontCanvas, defaultFont, secondFont,
                  trace)) {
      throw InitFailure{"g.Create() failed"};
    }
    WriteSystemInfo();
    g.m_pGameApp = this;

    // Large enough for the longest directory: 259 characters, 19 for the file part and the
    // terminator make 279.
    char flagsPath[300] = {};
    std::snprintf(flagsPath, sizeof flagsPath, "%s\\Data\\res\\flags.bmp", currentDirectory);
    // The picture is optional at this point; CloseGame tests it for null before releasing it.
    m_pFlagsBitmap = LoadImageFile(flagsPath);

    if (!g_MapLoader.GetControllerHolder().Create(&g)) {
      throw InitFailure{"Input Event Create Failed!"};
    }
  } catch (const InitFailure& failure) {
    TraceLine("Error : CGameApp::InitGame() : %s", failure.text);
    plat::ShowMessageBox(nullptr, failure.text, "Warning", plat::mb::Ok | plat::mb::IconWarning);
    // CloseGame can run on a half-built game as far as the canvases and the flags picture go,
    // since it tests each for null.
    CloseGame();
    return false;
  }
  // The modules are handed g, so they come after g.Create and the controller.
  if (!CreateGameModules()) return false;

  // Only the small layout creates the chat window here; with another layout Create is not called
  // at all.
  if (g.Layout().small && !GetChatWindowHost()->Create(instance, window)) {
    TraceLine("init ChatMgr fail");
    return false;
  }
  // Started last, because its passes use the chat window host, g's layout and the cursor drawer.
  StartCursorThread();
  return true;
}

void CGameApp::CreateCanvases(ITrace* trace) {
  const GameArea area = g.Layout().gameArea;
  // The loop runs over the addresses of the two members, so that CreateCanvas stores its result
  // directly in them.
  for (ICanvas** canvas : {&m_pFrontCanvas, &m_pBackCanvas}) {
    g.m_CanvasHelper.CreateCanvas(canvas, trace);
    IBitmap* bitmap = nullptr;
    g.m_CanvasHelper.CreateBitmap(&bitmap);
    if (bitmap != nullptr) bitmap->Create(area.width, area.height);
    if (*canvas != nullptr) {
      (*canvas)->SetBitmap(bitmap);
    } else if (bitmap != nullptr) {
      // Without a canvas nobody would own the bitmap, so it is released at once.
      bitmap->Release();
    }
  }
  GetChatWindowHost()->CreateCanvases(trace);
}

// Runs the table from top to bottom and stops at the first failure, so a later step can rely on
// the earlier ones.
bool CGameApp::CreateGameModules() {
  for (const ModuleStep& step : kModuleSteps) {
    TraceLine("%s", step.startText);
    if (!step.create()) {
      plat::ShowMessageBox(nullptr, step.failureText, "", plat::mb::Ok);
      return false;
    }
    if (step.finishText != nullptr) TraceLine("%s", step.finishText);
  }
  return true;
}

void CGameApp::StartCursorThread() {
  if (!plat::StartDetachedThread([this] { RunCursorThread(); },
                                 plat::thread_priority::TimeCritical)) {
    // With the flag at 0 the cursor drawer stops taking canvases and saving backgrounds, while the
    // frames go on drawing the cursor.
    g_bCursorThreadRun = 0;
  }
}

void CGameApp::RunCursorThread() {
  while (g_bCursorThreadRun != 0) {
    {
      // The lock covers one pass and ends with the inner block. Sleeping while holding it would
      // keep PresentFrame waiting.
      std::lock_guard lock(g_csCursor);
      // Shut-down clears the flag under the lock: no pass starts after it.
      if (g_bCursorThreadRun == 0) break;
      try {
        m_cd.ThreadPass();
      } catch (...) {
        // A failed pass only costs one cursor update.
      }
    }
    plat::SleepMs(kCursorPassInterval);
  }
}

// A controller result of 0 means handled and ends the call with 0. Everything else goes through
// the switch and returns -1, even when a case here has acted on it. What data and output hold, a
// number or a pointer, depends on the command.
int CGameApp::OnCommand(int command, std::intptr_t data, std::intptr_t output) {
  if (IController* controller = g.GetController();
      controller != nullptr && controller->OnCommand(command, data, output) == 0) {
    if (command == controller_command::TuneTimerAxis) {
      // The tuner is started in addition to the controller's own handling, and only after the
      // controller has accepted the command.
      m_TimerAxisTunner.Start(g.m_TimerAxisHelper.Get());
    }
    return 0;
  }

  switch (command) {
    case game_command::SetServerName: {
      const auto* text = reinterpret_cast<const char*>(data);
      // A name of 511 characters or more is ignored and the previous one stays.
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
        // At most 255 characters and a terminator are written, so the caller's buffer needs 256
        // bytes for the longest case.
        const std::size_t length = std::min<std::size_t>(std::strlen(m_szServerName), 255);
        std::memcpy(buffer, m_szServerName, length);
        buffer[length] = '\0';
      }
      break;
    case game_command::SetNotice:
      // Here output carries the colour as a number and is not a pointer.
      SetNotice(reinterpret_cast<const char*>(data), static_cast<std::uint32_t>(output));
      break;
    case game_command::FullScreen:
      OnFullScreenCommand(data, output);
      break;
    case game_command::ToggleMapFlags:
      ToggleMapOptions();
      break;
    case game_command::SetInactive:
      // The value is inverted: 0 makes the game active, anything else inactive. RunFrame passes
      // the flag on to the pacing, and ThreadPass draws nothing while it is 0.
      g_bAppActive = data == 0 ? 1 : 0;
      break;
    default:
      break;
  }
  return -1;
}

// The colour is stored in the 16-bit form the ticker draws with. A null text clears the notice,
// and a text too long for the buffer is cut.
void CGameApp::SetNotice(const char* text, std::uint32_t colour) {
  m_wNoticeColour = Rgb565FromRgb(colour);
  const std::string notice = text != nullptr ? RewriteNoticeText(text) : std::string();
  std::snprintf(m_szNoticeText, sizeof m_szNoticeText, "%s", notice.c_str());
}

void CGameApp::OnFullScreenCommand(std::intptr_t data, std::intptr_t output) {
  const bool fullScreen = CDisplayMode::GetInstance().IsFullScreen();
  switch (data) {
    case full_screen_request::Query:
      // For a query output is the address that receives 1 or 0; a null address is skipped.
      if (auto* state = reinterpret_cast<std::int32_t*>(output)) *state = fullScreen ? 1 : 0;
      break;
    case full_screen_request::Set:
      // For a set request output is the wanted state, and any non-zero value means full screen.
      // Asking for the state already in force changes nothing.
      if ((output != 0) != fullScreen) ToggleFullScreen();
      break;
    default:
      ToggleFullScreen();
      break;
  }
}

void CGameApp::ToggleFullScreen() {
  // The game window has no menu bar that would need removing before the switch.
  const GameArea area = g.Layout().gameArea;
  // A result of 0 is taken as full screen now being on. The user interface and the chat window are
  // told this outcome, not the state that was asked for.
  const bool fullScreen =
      CDisplayMode::GetInstance().ToggleFullScreen(g.m_hWnd, area.width, area.height,
                                                   kFullScreenBitsPerPixel,
                                                   kFullScreenFrequency) == 0;
  if (g.m_pUIRoot != nullptr) {
    g.m_pUIRoot->OnCommand(root_command::Display, kRootDisplayFullScreen, fullScreen ? 1 : 0, 0);
  }
  GetChatWindowHost()->SetFullScreenMode(fullScreen ? 1 : 0);
}

// Each option is flipped by itself, so grid on with flags off becomes grid off with flags on. As
// used here, the first argument of ChangeOptions switches options on and the second switches them
// off.
void CGameApp::ToggleMapOptions() {
  IMapView* const view = g.m_pMapView;
  if (view == nullptr) return;
  if (view->QueryOption(map_option::Grid) != 0) {
    view->ChangeOptions(0, map_option::Grid, nullptr);
  } else {
    view->ChangeOptions(map_option::Grid, 0, nullptr);
  }
  if (view->QueryOption(map_option::Flags) != 0) {
    view->ChangeOptions(0, map_option::Flags, nullptr);
  } else {
    // The flags picture is passed only when the option is switched on.
    view->ChangeOptions(map_option::Flags, 0, m_pFlagsBitmap);
  }
}

void CGameApp::UnloadMap() { g_MapLoader.UnloadMap(); }

// Releases the skill module, the map and the clan module before the drawing objects. The pointers
// are cleared as their objects go, so a second call finds no canvas or flags picture left to
// release.
void CGameApp::CloseGame() {
  m_bClosing = 1;
  g_SkillHelper.Release();
  g.m_pSkill = nullptr;
  UnloadMap();
  g_ClanHelper.Release();
  // Comes before the canvases are released, because the drawer holds a borrowed pointer to one of
  // them.
  m_cd.Release();
  // Nobody may draw into or show the canvases once they are gone.
  g.m_pCanvas = nullptr;
  XDesktop::GetInstance()->SetCanvas(nullptr);
  ReleaseCanvas(m_pFrontCanvas);
  ReleaseCanvas(m_pBackCanvas);
  if (m_pFlagsBitmap != nullptr) m_pFlagsBitmap->Release();
  m_pFlagsBitmap = nullptr;
  // The counterpart of the chat host's CreateCanvases call at the end of CGameApp::CreateCanvases.
  GetChatWindowHost()->ReleaseCanvases();
}
