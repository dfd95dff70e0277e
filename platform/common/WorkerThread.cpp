/*
 * Runs one body at a time on a waitable thread, which Start creates and Join waits for and closes;
 * after Join the object can be started again.
 */
#include "platform/WorkerThread.h"

#include <utility>

#include "platform/common/ProcessEnd.h"

namespace plat {

WorkerThread::~WorkerThread() { Join(); }

bool WorkerThread::Start(std::function<void()> body) {
  if (m_thread != nullptr || !body) return false;
  // Shared with the thread's closure, so the flag outlives Join's reset even when the wait was
  // skipped.
  auto bodyReturned = std::make_shared<std::atomic<bool>>(false);
  m_thread = CreateWaitableThread(
      [body = std::move(body), bodyReturned]() -> std::uint32_t {
        body();
        bodyReturned->store(true, std::memory_order_release);
        return 0;
      },
      nullptr);
  if (m_thread == nullptr) return false;
  m_bodyReturned = std::move(bodyReturned);
  return true;
}

void WorkerThread::Join() {
  if (m_thread == nullptr) return;
  if (!detail::ProcessIsEnding()) {
    WaitForSingle(m_thread, kInfinite);
    [[maybe_unused]] const bool returned = m_bodyReturned->load(std::memory_order_acquire);
  }
  CloseSyncHandle(m_thread);
  m_thread = nullptr;
  m_bodyReturned.reset();
}

}  // namespace plat
