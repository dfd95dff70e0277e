#include "platform/Thread.h"

#include <memory>

#include "platform/win32/WindowsApi.h"

namespace plat {
namespace {

DWORD WINAPI RunDetached(void* parameter) {
  const std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(parameter));
  (*body)();
  return 0;
}

}  // namespace

bool StartDetachedThread(std::function<void()> body, int priority) {
  if (!body) return false;
  auto start = std::make_unique<std::function<void()>>(std::move(body));
  // Created suspended, so that the priority holds from the first instruction on.
  const HANDLE thread = ::CreateThread(nullptr, 0, &RunDetached, start.get(), CREATE_SUSPENDED, nullptr);
  if (thread == nullptr) return false;
  start.release();
  // The thread priorities of the platform are the Windows values.
  if (priority != thread_priority::Normal) ::SetThreadPriority(thread, priority);
  ::ResumeThread(thread);
  ::CloseHandle(thread);
  return true;
}

}  // namespace plat
