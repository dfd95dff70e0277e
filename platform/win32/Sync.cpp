#include "platform/Sync.h"

#include <memory>
#include <utility>
#include <vector>

#include "platform/common/SyncHandles.h"
#include "platform/win32/WindowsApi.h"

// Events and threads are system objects that WaitForMultipleObjects watches. Two things are
// the platform's own, the same as on every system: handle values are never handed out
// twice (the system reuses its values), and a thread is suspended and given up at its next
// wait through this platform, never stopped at an arbitrary point (SuspendThread and
// TerminateThread leave the locks it holds broken).

namespace plat {

namespace {

// A system event, closed with its owner.
class SystemEvent {
 public:
  SystemEvent(bool manualReset, bool signalled)
      : event_(::CreateEventA(nullptr, manualReset, signalled, nullptr)) {}
  ~SystemEvent() {
    if (event_ != nullptr) ::CloseHandle(event_);
  }
  SystemEvent(const SystemEvent&) = delete;
  SystemEvent& operator=(const SystemEvent&) = delete;

  bool IsValid() const { return event_ != nullptr; }
  HANDLE Get() const { return event_; }
  bool Set() const { return ::SetEvent(event_) != FALSE; }
  bool Reset() const { return ::ResetEvent(event_) != FALSE; }

 private:
  HANDLE event_;
};

class Waitable : public detail::SyncObject {
 public:
  // The system object that is signalled while this one is.
  virtual HANDLE SystemHandle() const = 0;
};

class Event final : public Waitable {
 public:
  explicit Event(bool manualReset, bool signalled) : event_(manualReset, signalled) {}

  bool IsValid() const { return event_.IsValid(); }
  HANDLE SystemHandle() const override { return event_.Get(); }
  bool Set() const { return event_.Set(); }
  bool Reset() const { return event_.Reset(); }

 private:
  SystemEvent event_;
};

// What a thread and its handle share. It lives as long as either of them.
class ThreadState final : public Waitable, public detail::ThreadControl {
 public:
  ThreadState() : ended_(true, false), attention_(true, false) {}

  bool IsValid() const { return ended_.IsValid() && attention_.IsValid(); }
  HANDLE SystemHandle() const override { return ended_.Get(); }

  // Signalled while the thread must stop waiting: suspended or given up. Its own waits
  // watch it beside their handles.
  HANDLE Attention() const { return attention_.Get(); }

 private:
  void OnEnded() override { ended_.Set(); }
  void OnGivenUp() override { attention_.Set(); }
  void OnSuspended() override { attention_.Set(); }
  void OnResumed() override { attention_.Reset(); }

  SystemEvent ended_;
  SystemEvent attention_;
};

std::uint32_t WaitAborted() {
  ::SetLastError(kOperationAbortedError);
  return wait_result::Failed;
}

// What a started thread runs: the body, then the report of its end.
struct ThreadStart {
  std::shared_ptr<ThreadState> state;
  std::function<std::uint32_t()> body;
};

DWORD WINAPI RunThread(void* parameter) {
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(parameter));
  const std::shared_ptr<ThreadState> state = std::move(start->state);
  detail::SetCurrentThreadControl(state.get());
  const std::uint32_t exitCode = start->body();
  // What the body holds goes before its end is reported.
  start.reset();
  detail::SetCurrentThreadControl(nullptr);
  state->Finish(exitCode);
  return exitCode;
}

// Milliseconds left of a time-out that started at the tick count given.
DWORD Remaining(std::uint32_t timeoutMs, ULONGLONG start) {
  if (timeoutMs == kInfinite) return INFINITE;
  const ULONGLONG passed = ::GetTickCount64() - start;
  return passed >= timeoutMs ? 0 : static_cast<DWORD>(timeoutMs - passed);
}

}  // namespace

SyncHandle CreateSyncEvent(bool manualReset, bool initiallySignalled) {
  auto event = std::make_shared<Event>(manualReset, initiallySignalled);
  if (!event->IsValid()) return nullptr;
  return detail::SyncHandles().Insert(std::move(event));
}

bool SetSyncEvent(SyncHandle event) {
  const auto object = detail::FindSyncObject<Event>(event);
  return object && object->Set();
}

bool ResetSyncEvent(SyncHandle event) {
  const auto object = detail::FindSyncObject<Event>(event);
  return object && object->Reset();
}

SyncHandle CreateWaitableThread(std::function<std::uint32_t()> body, std::uint32_t* threadId) {
  if (!body) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto state = std::make_shared<ThreadState>();
  if (!state->IsValid()) return nullptr;
  auto start = std::make_unique<ThreadStart>(ThreadStart{state, std::move(body)});
  DWORD id = 0;
  const HANDLE thread = ::CreateThread(nullptr, 0, &RunThread, start.get(), 0, &id);
  if (thread == nullptr) return nullptr;
  // The thread owns its start from now on; the platform's own state says when it ends.
  start.release();
  ::CloseHandle(thread);
  if (threadId != nullptr) *threadId = id;
  return detail::SyncHandles().Insert(std::move(state));
}

std::uint32_t CurrentThreadId() { return ::GetCurrentThreadId(); }

std::uint32_t WaitForMultiple(std::uint32_t count, const SyncHandle* handles,
                              std::uint32_t timeoutMs) {
  if (handles == nullptr || count == 0 || count > kMaximumWaitObjects) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return wait_result::Failed;
  }
  std::vector<std::shared_ptr<Waitable>> objects;
  objects.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    auto object = detail::FindSyncObject<Waitable>(handles[i]);
    if (!object) return wait_result::Failed;
    objects.push_back(std::move(object));
  }

  // A platform thread watches its attention event first, so that a suspension or its end
  // by force wins over the handles; a wait over the most handles has no room for it and
  // looks at the thread's state between slices instead.
  auto* const self = static_cast<ThreadState*>(detail::CurrentThreadControl());
  const bool watchAttention = self != nullptr && count < MAXIMUM_WAIT_OBJECTS;
  std::vector<HANDLE> systemHandles;
  if (watchAttention) systemHandles.push_back(self->Attention());
  for (const auto& object : objects) systemHandles.push_back(object->SystemHandle());
  const DWORD first = watchAttention ? 1 : 0;
  constexpr DWORD kSliceMs = 10;

  const ULONGLONG start = ::GetTickCount64();
  for (;;) {
    if (self != nullptr && !self->WaitWhileSuspended()) return WaitAborted();
    DWORD wait = Remaining(timeoutMs, start);
    if (self != nullptr && !watchAttention && wait > kSliceMs) wait = kSliceMs;
    const DWORD result = ::WaitForMultipleObjects(static_cast<DWORD>(systemHandles.size()),
                                                  systemHandles.data(), FALSE, wait);
    if (result == WAIT_FAILED) return wait_result::Failed;
    if (result == WAIT_TIMEOUT) {
      if (Remaining(timeoutMs, start) == 0) return wait_result::Timeout;
      continue;
    }
    // The attention event: suspended (look again once resumed) or given up.
    if (watchAttention && result == WAIT_OBJECT_0) continue;
    if (result >= WAIT_OBJECT_0 + first && result < WAIT_OBJECT_0 + systemHandles.size()) {
      return wait_result::Object0 + (result - WAIT_OBJECT_0 - first);
    }
    return wait_result::Failed;
  }
}

std::uint32_t WaitForSingle(SyncHandle handle, std::uint32_t timeoutMs) {
  return WaitForMultiple(1, &handle, timeoutMs);
}

}  // namespace plat
