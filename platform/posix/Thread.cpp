#include "platform/Thread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <system_error>
#include <thread>

namespace plat {
namespace {

// The nice value that stands for a Windows thread priority. A realtime scheduling class
// would be closer to "time critical" by name, but unlike Windows' priority 15 it can
// starve the whole system; a strong nice value keeps a busy thread from doing that.
int NiceValueOf(int priority) {
  if (priority >= thread_priority::TimeCritical) return -20;
  if (priority >= 2) return -10;
  if (priority == 1) return -5;
  if (priority == 0) return 0;
  if (priority == -1) return 5;
  if (priority >= -14) return 10;
  return 19;
}

void ApplyPriority(int priority) {
  const int nice = NiceValueOf(priority);
  if (nice == 0) return;
  // Raising a thread needs a privilege; without it the thread keeps the normal priority.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice);
}

}  // namespace

bool StartDetachedThread(std::function<void()> body, int priority) {
  if (!body) return false;
  try {
    std::thread([body = std::move(body), priority] {
      ApplyPriority(priority);
      body();
    }).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace plat
