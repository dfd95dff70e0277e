/*
 * Wraps a system semaphore that processes can share by name. A failed constructor leaves the
 * object closed with the last error set, so check IsOpen; later calls on it fail.
 */
#include "platform/NamedSemaphore.h"

#include "platform/win32/WindowsApi.h"

namespace plat {

// Allocated on every path through the constructor, so IsOpen can read it without a check.
struct NamedSemaphore::State {
  HANDLE semaphore = nullptr;
};

NamedSemaphore::NamedSemaphore(const std::string& name, std::int32_t initialCount,
                               std::int32_t maximumCount)
    : state_(std::make_unique<State>()) {
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
    win32::Fail(ERROR_INVALID_PARAMETER);
    return;
  }
  // Opens the existing semaphore of that name, whose counts stay as they are.
  state_->semaphore = ::CreateSemaphoreA(nullptr, initialCount, maximumCount, name.c_str());
}

NamedSemaphore::~NamedSemaphore() {
  if (IsOpen()) ::CloseHandle(state_->semaphore);
}

bool NamedSemaphore::IsOpen() const { return state_->semaphore != nullptr; }

bool NamedSemaphore::TryAcquire() {
  if (!IsOpen()) return win32::Fail(ERROR_INVALID_HANDLE);
  // A zero timeout means it returns at once, with false when the count is 0.
  return ::WaitForSingleObject(state_->semaphore, 0) == WAIT_OBJECT_0;
}

bool NamedSemaphore::Release(std::int32_t count) {
  if (!IsOpen()) return win32::Fail(ERROR_INVALID_HANDLE);
  if (count <= 0) return win32::Fail(ERROR_INVALID_PARAMETER);
  // Going past the maximum fails and changes nothing: at 2 of 3, releasing 2 leaves 2.
  return ::ReleaseSemaphore(state_->semaphore, count, nullptr) != FALSE;
}

}  // namespace plat
