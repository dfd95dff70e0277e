#include "shell/GameApp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "diag/SystemReport.h"
#include "diag/TraceLine.h"
#include "host/Global.h"
#include "interfaces/Canvas.h"
#include "interfaces/WindowSystem.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"

CGameApp g_GameApp;

namespace {

// A start-up step's failure text, raised inside InitGame and reported at its end.
struct InitFailure {
  const char* text;
};

struct GameArea {
  int width;
  int height;
};

GameArea GameAreaOf(int clientType) {
  return clientType == 1 ? GameArea{800, 600} : GameArea{1024, 768};
}

struct ModuleStep {
  const char* startText;
  const char* finishText;  // null: the step writes no finish line
  const char* failureText;
  bool (*create)();
};

// The modules after the controller, in their order.
constexpr ModuleStep kModuleSteps[] = {
    {"Start game module Create", "Finish game module Create", "Create game module Failed!",
     [] { return g_GameModuleHelper.Create(&g); }},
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

void ReleaseCanvas(ICanvas*& canvas) {
  if (canvas == nullptr) return;
  if (IBitmap* bitmap = canvas->GetBitmap()) bitmap->Release();
  canvas->Release();
  canvas = nullptr;
}

}  // namespace

bool CGameApp::InitGame(plat::InstanceHandle instance, plat::WindowHandle window, ICanvas* canvas,
                        ITrace* trace, int, int) {
  try {
    TraceLine("InitGameStart");
    g_TraceHelper.Attach(trace);
    plat::ShowWindow(window, plat::show::Show);
    plat::UpdateWindow(window);
    m_hInstance = instance;

    if (canvas == nullptr) CreateCanvases(trace);

    char currentDirectory[260] = {};
    plat::GetCurrentDir(sizeof currentDirectory, currentDirectory);

    XFontCreate* const fonts = XFontCreate::GetInstance();
    ITTFont* const defaultFont = fonts->CreateFontA("宋体", 12, 0, 0, 0, 0, 1024);
    ITTFont* const secondFont = fonts->CreateFontA("宋体", 12, 0, 0, 0, 1, 1024);

    if (!g.Create(instance, currentDirectory, window, m_pFrontCanvas, defaultFont, secondFont,
                  trace)) {
      throw InitFailure{"g.Create() failed"};
    }
    WriteSystemInfo();
    g.m_pGameApp = this;

    if (!g_ControllerHelper.Create(&g)) throw InitFailure{"Input Event Create Failed!"};
  } catch (const InitFailure& failure) {
    TraceLine("Error : CGameApp::InitGame() : %s", failure.text);
    plat::ShowMessageBox(nullptr, failure.text, "Warning", plat::mb::Ok | plat::mb::IconWarning);
    CloseGame();
    return false;
  }
  return CreateGameModules();
}

void CGameApp::CreateCanvases(ITrace* trace) {
  const GameArea area = GameAreaOf(g.GetClientType());
  for (ICanvas** canvas : {&m_pFrontCanvas, &m_pBackCanvas}) {
    g.m_CanvasHelper.CreateCanvas(canvas, trace);
    IBitmap* bitmap = nullptr;
    g.m_CanvasHelper.CreateBitmap(&bitmap);
    if (bitmap != nullptr) bitmap->Create(area.width, area.height);
    if (*canvas != nullptr) (*canvas)->SetBitmap(bitmap);
  }
}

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

void CGameApp::CloseGame() {
  m_bClosing = 1;
  g_SkillHelper.Release();
  g_ClanHelper.Release();
  ReleaseCanvas(m_pFrontCanvas);
  ReleaseCanvas(m_pBackCanvas);
}
