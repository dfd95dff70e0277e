#include "platform/EntryPoint.h"

#include <cstdio>

#include "diag/CrashReportSettings.h"
#include "diag/StartupStages.h"
#include "host/Global.h"
#include "login/LoginInfo.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "shell/InstanceSemaphore.h"
#include "shell/ProcessCount.h"
#include "shell/RunGame.h"

namespace {

constexpr const char* kCaption = "Velmora";
constexpr int kMaximumCopies = 4;

// True when this copy may run: at most four copies, counted from the process list or, when
// that cannot be read, by the named semaphore.
bool MayThisCopyRun() {
  const int running = CountProcessesByName("VelmoraGame.exe");
  if (running > kMaximumCopies) return false;
  if (running < 0) return CInstanceSemaphore::Instance().IsAcquired();
  return true;
}

}  // namespace

int GameMain(plat::InstanceHandle instance, plat::InstanceHandle previousInstance, char* commandLine,
             int showCommand) {
  MarkStartupStage("libraries");
  if (!g_LoginInfo.CheckCommandLine(commandLine)) {
    plat::ShowMessageBox(nullptr, "请执行桌面或开始菜单的Velmora运行游戏!", kCaption, plat::mb::Ok);
    return 0;
  }

  if (g_LoginInfo.IsPlatformLaunch()) {
    plat::SleepMs(500);
    const int errorCode = g_LoginInfo.FetchLoginTicket();
    if (errorCode != 0) {
      char text[512] = {};
      std::snprintf(text, sizeof text, "Orbit登录信息获取失败，错误码:%d,请联系GM寻求解决。",
                    errorCode);
      plat::ShowMessageBox(nullptr, text, kCaption, plat::mb::Ok);
      return 0;
    }
  }

  // From here on a crash leaves a dump, an error log and a report.
  if (ICrashDump* crashDump = g_CrashDumpHelper.Get()) crashDump->Install(&g_CrashReportSettings);

  if (!MayThisCopyRun()) {
    plat::ShowMessageBox(nullptr, "对不起，不能开四个以上的相同进程!", kCaption, plat::mb::Ok);
    return 0;
  }

  const int result = RunGame(instance, previousInstance, commandLine, showCommand);
  if (ICrashDump* crashDump = g_CrashDumpHelper.Get()) crashDump->Remove(&g_CrashReportSettings);
  return result;
}
