#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <iterator>

#include "platform/CrashDump.h"
#include "platform/posix/CrashContextCapture.h"

// What runs at a fatal signal keeps to system calls and the stack: the faulting thread may
// hold the allocator's lock or any other lock of the process.

namespace plat {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// A report that hangs (a lock held by the faulting thread) must not keep the process alive.
constexpr unsigned kReportTimeLimitSeconds = 20;
constexpr std::size_t kAlternateStackSize = 256 * 1024;

std::atomic<FatalSignalCallback> g_callback{nullptr};
std::atomic<pid_t> g_reportingThread{0};
struct sigaction g_previousActions[std::size(kFatalSignals)];
bool g_installed = false;
bool g_alternateStackSet = false;
alignas(16) char g_alternateStack[kAlternateStackSize];

[[noreturn]] void EndWithSignal(int signalNumber) {
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  sigaction(signalNumber, &defaultAction, nullptr);
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, signalNumber);
  pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
  raise(signalNumber);
  _exit(128 + signalNumber);
}

void OnFatalSignal(int signalNumber, siginfo_t* info, void* machine) {
  const pid_t self = gettid();
  pid_t reporting = 0;
  if (!g_reportingThread.compare_exchange_strong(reporting, self)) {
    // The report itself failed: end without it. Another thread's report ends the process.
    if (reporting == self) _exit(128 + signalNumber);
    for (;;) pause();
  }
  alarm(kReportTimeLimitSeconds);
  CrashContext context;
  posix::FillCrashContextFromSignal(signalNumber, info, static_cast<const ucontext_t*>(machine),
                                    context);
  if (const FatalSignalCallback callback = g_callback.load()) callback(context);
  EndWithSignal(signalNumber);
}

}  // namespace

void InstallFatalSignalHandler(FatalSignalCallback callback) {
  g_callback.store(callback);
  if (g_installed) return;
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    stack_t alternate{};
    alternate.ss_sp = g_alternateStack;
    alternate.ss_size = sizeof g_alternateStack;
    g_alternateStackSet = sigaltstack(&alternate, nullptr) == 0;
  }
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  // A second fatal signal on the reporting thread waits; a fault there ends the process.
  sigemptyset(&action.sa_mask);
  for (const int signalNumber : kFatalSignals) sigaddset(&action.sa_mask, signalNumber);
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    sigaction(kFatalSignals[i], &action, &g_previousActions[i]);
  }
  g_installed = true;
}

void RemoveFatalSignalHandler() {
  if (!g_installed) return;
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    sigaction(kFatalSignals[i], &g_previousActions[i], nullptr);
  }
  if (g_alternateStackSet) {
    stack_t disabled{};
    disabled.ss_flags = SS_DISABLE;
    sigaltstack(&disabled, nullptr);
    g_alternateStackSet = false;
  }
  g_callback.store(nullptr);
  g_installed = false;
}

}  // namespace plat
