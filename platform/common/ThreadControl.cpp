/*
 * Keeps a thread's end and suspension under one mutex: whichever of Finish and EndByForce takes it
 * first fixes the exit code. The hooks run with that mutex held, so an override that called a
 * public method here would lock it twice.
 */
#include "platform/common/ThreadControl.h"

#include "platform/LastError.h"

namespace plat::detail {

void ThreadControl::Finish(std::uint32_t exitCode) {
  std::lock_guard lock(mutex_);
  if (hasEnded_) return;
  hasEnded_ = true;
  exitCode_ = exitCode;
  OnEnded();
}

bool ThreadControl::EndByForce(std::uint32_t exitCode) {
  std::lock_guard lock(mutex_);
  if (hasEnded_) {
    SetLastError(error::AccessDenied);
    return false;
  }
  hasEnded_ = true;
  givenUp_ = true;
  exitCode_ = exitCode;
  OnEnded();
  OnGivenUp();
  // Wakes a suspended thread although its count is still above 0, because the wait also ends on
  // givenUp_.
  resumed_.notify_all();
  return true;
}

std::uint32_t ThreadControl::ExitCode() {
  std::lock_guard lock(mutex_);
  return exitCode_;
}

std::int32_t ThreadControl::Suspend() {
  std::lock_guard lock(mutex_);
  OnSuspended();
  return suspendCount_++;
}

std::int32_t ThreadControl::Resume() {
  std::lock_guard lock(mutex_);
  const std::int32_t previous = suspendCount_;
  // Two Suspends need two Resumes: the first returns 2 and wakes nobody, the second returns 1 and
  // does. At 0 the count stays put.
  if (suspendCount_ > 0 && --suspendCount_ == 0) {
    if (!givenUp_) OnResumed();
    resumed_.notify_all();
  }
  return previous;
}

bool ThreadControl::IsGivenUp() {
  std::lock_guard lock(mutex_);
  return givenUp_;
}

bool ThreadControl::IsSuspended() {
  std::lock_guard lock(mutex_);
  return suspendCount_ > 0;
}

bool ThreadControl::WaitWhileSuspended() {
  std::unique_lock lock(mutex_);
  resumed_.wait(lock, [this] { return suspendCount_ == 0 || givenUp_; });
  return !givenUp_;
}

}  // namespace plat::detail
