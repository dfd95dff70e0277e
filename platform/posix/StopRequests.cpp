#include "platform/StopRequests.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>

#include "platform/Messages.h"

namespace plat {
namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<bool> g_stopRequested{false};
// Written by the signal handler, read by the thread that posts the quit message: posting
// takes locks, which a signal handler must not.
int g_wakeWrite = -1;

void OnStopSignal(int signalNumber) {
  if (g_stopRequested.exchange(true)) {
    // The second request: end as the signal ends a process that does not catch it.
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
    return;
  }
  const int savedErrno = errno;
  const char wake = 0;
  [[maybe_unused]] const ssize_t written = ::write(g_wakeWrite, &wake, 1);
  errno = savedErrno;
}

void PostQuitOnWake(int wakeRead) {
  char wake = 0;
  while (::read(wakeRead, &wake, 1) < 0 && errno == EINTR) {
  }
  PostQuit(0);
}

}  // namespace

void PostQuitOnStopRequests() {
  static std::once_flag once;
  std::call_once(once, [] {
    int wake[2] = {-1, -1};
    if (::pipe2(wake, O_CLOEXEC) != 0) return;
    g_wakeWrite = wake[1];
    // Lives as long as the process, waiting for the one request it handles.
    std::thread(PostQuitOnWake, wake[0]).detach();
    struct sigaction action{};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kStopSignals) ::sigaction(signalNumber, &action, nullptr);
  });
}

}  // namespace plat
