#include "platform/StopRequests.h"

#include <atomic>

#include "platform/Messages.h"
#include "platform/win32/WindowsApi.h"

namespace plat {
namespace {

std::atomic<bool> g_stopRequested{false};

// Runs on a thread the system starts for the event.
BOOL WINAPI OnConsoleControl(DWORD event) {
  // The second request: the system's own handler ends the process.
  if (g_stopRequested.exchange(true)) return FALSE;
  PostQuit(0);
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    // The system ends the process as soon as the handler returns: waiting here gives the
    // normal shut-down the time the system allows, which ends this thread with the process.
    ::Sleep(INFINITE);
  }
  return TRUE;
}

}  // namespace

void PostQuitOnStopRequests() {
  static const bool installed = ::SetConsoleCtrlHandler(OnConsoleControl, TRUE) != FALSE;
  (void)installed;
}

}  // namespace plat
