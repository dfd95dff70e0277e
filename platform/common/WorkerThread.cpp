#include "platform/WorkerThread.h"

#include <utility>

#include "platform/common/ProcessEnd.h"

namespace plat {

WorkerThread::~WorkerThread() { Join(); }

bool WorkerThread::Start(std::function<void()> body) {
  if (m_thread != nullptr || !body) return false;
  m_thread = CreateWaitableThread(
      [body = std::move(body)]() -> std::uint32_t {
        body();
        return 0;
      },
      nullptr);
  return m_thread != nullptr;
}

void WorkerThread::Join() {
  if (m_thread == nullptr) return;
  if (!detail::ProcessIsEnding()) WaitForSingle(m_thread, kInfinite);
  CloseSyncHandle(m_thread);
  m_thread = nullptr;
}

}  // namespace plat
