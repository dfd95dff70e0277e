#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/Sync.h"

namespace plat::detail {

// What a waitable thread and its handle share, whatever the system: its exit code, whether
// it has ended, and its suspension, which the platform applies at the thread's own waits
// (never at an arbitrary point, which would leave the locks it holds broken). A backend
// makes each change visible to the waits it runs through the hooks, called under the lock.
class ThreadControl {
 public:
  virtual ~ThreadControl() = default;

  // The body has returned. An exit code set by EndByForce stays.
  void Finish(std::uint32_t exitCode);
  // False with LastError AccessDenied once the thread has ended.
  bool EndByForce(std::uint32_t exitCode);
  // kStillActive while the thread runs.
  std::uint32_t ExitCode();
  // The suspend count before the call.
  std::int32_t Suspend();
  std::int32_t Resume();

  // On the thread itself.
  bool IsGivenUp();
  bool IsSuspended();
  // Blocks while the thread is suspended; false when it has been given up.
  bool WaitWhileSuspended();

 protected:
  // The thread has ended: its handle is signalled from now on.
  virtual void OnEnded() = 0;
  // Ended by force: the thread's own waits must stop at once.
  virtual void OnGivenUp() = 0;
  // Suspended, and resumed for good while not given up.
  virtual void OnSuspended() {}
  virtual void OnResumed() {}

 private:
  std::mutex mutex_;
  std::condition_variable resumed_;
  std::int32_t suspendCount_ = 0;
  bool hasEnded_ = false;
  bool givenUp_ = false;
  std::uint32_t exitCode_ = kStillActive;
};

}  // namespace plat::detail
