/*
 * Takes the game from window creation to shut-down. RunGame makes the window first, then the trace
 * object, then hands both to the game application, since each step uses what the one before
 * produced. The message loop alternates between emptying the message queue and running one frame,
 * until a quit message or a failed frame ends it. Shut-down clears the cursor thread's run flag,
 * closes the game and releases the trace object last, after the application that was given it.
 */
#include "shell/RunGame.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "diag/StartupStages.h"
#include "diag/TraceLine.h"
#include "host/Global.h"
#include "interfaces/TraceHelper.h"
#include "login/LoginInfo.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/StopRequests.h"
#include "shell/GameApp.h"
#include "shell/GameWindow.h"
#include "shell/ProcessState.h"
#include "world/MapLoader.h"

namespace {

// The start-up holder: loads Trace.dll and owns the trace object until the loop has ended.
ITraceHelper g_StartupTrace;

constexpr int kDirectoryAttributes = plat::attr::Normal | plat::attr::Directory;

void CreateTrace(plat::WindowHandle window) {
  char currentDirectory[260] = {};
  plat::GetCurrentDir(sizeof currentDirectory, currentDirectory);
  plat::SetFileAttributes(currentDirectory, kDirectoryAttributes);
  char logDirectory[300] = {};
  // The 300 bytes fit the longest directory the first buffer can hold, 259 characters, plus four
  // for \Log and the terminator.
  std::snprintf(logDirectory, sizeof logDirectory, "%s\\Log", currentDirectory);
  plat::MakeDirectory(logDirectory);

  g_StartupTrace.Create(2, window, 0, "Log\\trace.txt", 0);
  // Debug defaults to 0, so without the key the second Create is skipped.
  if (plat::ReadProfileInt("Option", "Debug", 0, ".\\config.ini") != 0) {
    g_StartupTrace.Create(11, window, 0, "Log\\trace.txt", 0);
  }
}

}  // namespace

void PassServerName() {
  char currentDirectory[260] = {};
  plat::GetCurrentDir(sizeof currentDirectory, currentDirectory);
  char settingsPath[300] = {};
  std::snprintf(settingsPath, sizeof settingsPath, "%s/%s", currentDirectory, "config.ini");
  char region[256] = {};
  char world[256] = {};
  plat::ReadProfileString("OPTION", "REGION", "公测区", region, sizeof region, settingsPath);
  plat::ReadProfileString("OPTION", "WORLD", "公测世界", world, sizeof world, settingsPath);
  char serverName[512] = {};
  std::snprintf(serverName, sizeof serverName, "%s %s", region, world);
  // The text travels as an integer and lives in this function's buffer, so the pointer is valid
  // only until the function returns.
  g_GameApp.OnCommand(game_command::SetServerName, reinterpret_cast<std::intptr_t>(serverName), 0);
}

int RunMessageLoop() {
  plat::Message message;
  for (;;) {
    g_MapLoader.SetPumpingMessages(1);
    // Peeking leaves the quit message in the queue but fills message, so its id and wParam are
    // still there for the checks below.
    while (plat::PeekWindowMessage(message, plat::kPeekNoRemove) && message.id != plat::msg::Quit) {
      plat::WaitWindowMessage(message);
      plat::TranslateWindowMessage(message);
      plat::DispatchWindowMessage(message);
    }
    // The quit test comes first, so no further frame runs once quitting has begun.
    if (message.id == plat::msg::Quit || !g_GameApp.RunFrame()) {
      g_MapLoader.SetPumpingMessages(0);
      break;
    }
    g_MapLoader.SetPumpingMessages(0);
    plat::SleepMs(1);
  }
  return static_cast<int>(message.wParam);
}

int RunGame(plat::InstanceHandle instance, plat::InstanceHandle, char*, int) {
  g_hInstance = instance;
  // A request to end from outside (a signal, the console) takes the normal way out.
  plat::PostQuitOnStopRequests();
  std::srand(static_cast<unsigned>(std::time(nullptr)));

  const plat::WindowHandle window = CreateGameWindow(instance);
  if (window == nullptr) {
    plat::ShowMessageBox(nullptr, "初始化游戏系统失败!!!!!", "出错", plat::mb::Ok);
    return -1;
  }
  MarkStartupStage("window");

  CreateTrace(window);
  MarkStartupStage("trace");

  if (!g_GameApp.InitGame(instance, window, nullptr, g_StartupTrace.GetTrace(), 0, 0)) {
    plat::ShowMessageBox(window, "初始化游戏系统失败", "出错", plat::mb::Ok);
    return -3;
  }

  PassServerName();
  g_LoginInfo.RequestNetbarInfo();

  const int exitCode = RunMessageLoop();
  TraceLine("Message loop ended (exit code %d): closing the game", exitCode);

  {
    // The inner block gives the lock back before CloseGame, so closing never runs with the cursor
    // lock held by this function.
    std::lock_guard lock(g_csCursor);
    g_bCursorThreadRun = 0;
  }
  g_GameApp.CloseGame();
  g.Shutdown();
  TraceLine("Game closed");
  g_StartupTrace.Release();
  return exitCode;
}
