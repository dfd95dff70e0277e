/*
 * Passes calls on a thread handle to the ThreadControl behind it, and keeps for each thread a
 * pointer to its own control object. A lookup returns a shared pointer, so the object lives
 * through the call even if another thread closes the handle meanwhile. A failed lookup has already
 * set LastError, so the callers only return their failure value.
 */
#include "platform/common/SyncHandles.h"

namespace plat {
namespace detail {
namespace {

// Owns nothing: whoever sets it must keep the object alive until it is cleared.
thread_local ThreadControl* t_currentThread = nullptr;

}  // namespace

SyncHandleTable<SyncObject>& SyncHandles() { return SyncHandleTable<SyncObject>::Lasting(); }

ThreadControl* CurrentThreadControl() { return t_currentThread; }

void SetCurrentThreadControl(ThreadControl* thread) { t_currentThread = thread; }

}  // namespace detail

std::int32_t SuspendWaitableThread(SyncHandle thread) {
  const auto state = detail::FindSyncObject<detail::ThreadControl>(thread);
  // Suspend returns the count before the call, which starts at 0, so -1 stands apart as the
  // failure value.
  return state ? state->Suspend() : -1;
}

std::int32_t ResumeWaitableThread(SyncHandle thread) {
  const auto state = detail::FindSyncObject<detail::ThreadControl>(thread);
  return state ? state->Resume() : -1;
}

bool EndThreadByForce(SyncHandle thread, std::uint32_t exitCode) {
  const auto state = detail::FindSyncObject<detail::ThreadControl>(thread);
  return state && state->EndByForce(exitCode);
}

bool IsThreadEndedByForce() {
  detail::ThreadControl* const self = detail::CurrentThreadControl();
  return self != nullptr && self->IsGivenUp();
}

bool ThreadExitCode(SyncHandle thread, std::uint32_t& exitCode) {
  const auto state = detail::FindSyncObject<detail::ThreadControl>(thread);
  if (!state) return false;
  exitCode = state->ExitCode();
  return true;
}

bool CloseSyncHandle(SyncHandle handle) {
  if (detail::SyncHandles().Remove(handle)) return true;
  SetLastError(error::InvalidHandle);
  return false;
}

}  // namespace plat
