#include "platform/Sync.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <future>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/LastError.h"
#include "platform/common/SyncHandles.h"
#include "platform/posix/ErrnoMapping.h"

// Every waitable object owns an eventfd that is readable while the object is signalled, so
// that one poll watches any mix of events and threads. An auto-reset event is taken by
// reading its eventfd: of several waiters woken together only the one whose read succeeds
// returns, the others wait on.

namespace plat {

namespace {

// An eventfd, closed with its owner.
class EventDescriptor {
 public:
  EventDescriptor() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
  ~EventDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  EventDescriptor(const EventDescriptor&) = delete;
  EventDescriptor& operator=(const EventDescriptor&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  int Get() const { return fd_; }

  // Makes the descriptor readable. The count only grows, so a second signal merges with the
  // first, as setting a set event changes nothing.
  bool Signal() const {
    const std::uint64_t one = 1;
    for (;;) {
      if (write(fd_, &one, sizeof one) == static_cast<ssize_t>(sizeof one)) return true;
      if (errno == EINTR) continue;
      // A full count is as signalled as it gets.
      if (errno == EAGAIN) return true;
      return posix::FailFromErrno();
    }
  }

  // Takes the signal; false when there was none (or another reader took it first).
  bool Take() const {
    std::uint64_t count = 0;
    for (;;) {
      if (read(fd_, &count, sizeof count) == static_cast<ssize_t>(sizeof count)) return true;
      if (errno != EINTR) return false;
    }
  }

 private:
  int fd_;
};

class Waitable : public detail::SyncObject {
 public:
  virtual int Descriptor() const = 0;
  // Called when a poll found the descriptor readable: true when this waiter may return
  // with the object, false when another waiter took the signal first.
  virtual bool Acquire() = 0;
};

class Event final : public Waitable {
 public:
  explicit Event(bool manualReset) : manualReset_(manualReset) {}

  bool IsValid() const { return signal_.IsOpen(); }
  int Descriptor() const override { return signal_.Get(); }
  bool Acquire() override { return manualReset_ || signal_.Take(); }

  bool Set() const { return signal_.Signal(); }
  void Reset() const { signal_.Take(); }

 private:
  const bool manualReset_;
  EventDescriptor signal_;
};

// What a thread and its handle share. It lives as long as either of them.
class ThreadState final : public Waitable, public detail::ThreadControl {
 public:
  bool IsValid() const { return ended_.IsOpen() && givenUp_.IsOpen(); }
  int Descriptor() const override { return ended_.Get(); }
  // An ended thread stays ended.
  bool Acquire() override { return true; }

  // Polled by the thread's own waits, so that a wait in progress fails when the thread is
  // given up.
  int GivenUpDescriptor() const { return givenUp_.Get(); }

 private:
  void OnEnded() override { ended_.Signal(); }
  void OnGivenUp() override { givenUp_.Signal(); }

  EventDescriptor ended_;
  EventDescriptor givenUp_;
};

// The end of a wait's time-out on the monotonic clock.
class Deadline {
 public:
  explicit Deadline(std::uint32_t timeoutMs)
      : infinite_(timeoutMs == kInfinite),
        end_(Clock::now() + std::chrono::milliseconds(infinite_ ? 0 : timeoutMs)) {}

  // The time left for poll, rounded up so that a wait never ends before its time.
  int PollTimeout() const {
    if (infinite_) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - Clock::now()).count();
    if (left <= 0) return 0;
    return left > INT_MAX ? INT_MAX : static_cast<int>(left);
  }

  bool HasPassed() const { return !infinite_ && Clock::now() >= end_; }

 private:
  using Clock = std::chrono::steady_clock;
  bool infinite_;
  Clock::time_point end_;
};

std::uint32_t WaitAborted() {
  SetLastError(kOperationAbortedError);
  return wait_result::Failed;
}

}  // namespace

SyncHandle CreateSyncEvent(bool manualReset, bool initiallySignalled) {
  auto event = std::make_shared<Event>(manualReset);
  if (!event->IsValid()) {
    posix::FailFromErrno();
    return nullptr;
  }
  if (initiallySignalled && !event->Set()) return nullptr;
  return detail::SyncHandles().Insert(std::move(event));
}

bool SetSyncEvent(SyncHandle event) {
  const auto object = detail::FindSyncObject<Event>(event);
  return object && object->Set();
}

bool ResetSyncEvent(SyncHandle event) {
  const auto object = detail::FindSyncObject<Event>(event);
  if (!object) return false;
  object->Reset();
  return true;
}

SyncHandle CreateWaitableThread(std::function<std::uint32_t()> body, std::uint32_t* threadId) {
  if (!body) {
    SetLastError(error::InvalidParameter);
    return nullptr;
  }
  auto state = std::make_shared<ThreadState>();
  if (!state->IsValid()) {
    posix::FailFromErrno();
    return nullptr;
  }
  std::promise<std::uint32_t> startedId;
  std::future<std::uint32_t> id = startedId.get_future();
  try {
    std::thread([state, body = std::move(body), startedId = std::move(startedId)]() mutable {
      detail::SetCurrentThreadControl(state.get());
      startedId.set_value(CurrentThreadId());
      const std::uint32_t exitCode = body();
      // What the body holds goes before its end is reported.
      body = nullptr;
      detail::SetCurrentThreadControl(nullptr);
      state->Finish(exitCode);
    }).detach();
  } catch (const std::system_error&) {
    SetLastError(error::NotEnoughMemory);
    return nullptr;
  }
  const std::uint32_t startedThreadId = id.get();
  if (threadId != nullptr) *threadId = startedThreadId;
  return detail::SyncHandles().Insert(std::move(state));
}

std::uint32_t CurrentThreadId() { return static_cast<std::uint32_t>(gettid()); }

std::uint32_t WaitForMultiple(std::uint32_t count, const SyncHandle* handles,
                              std::uint32_t timeoutMs) {
  if (handles == nullptr || count == 0 || count > kMaximumWaitObjects) {
    SetLastError(error::InvalidParameter);
    return wait_result::Failed;
  }
  std::vector<std::shared_ptr<Waitable>> objects;
  objects.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    auto object = detail::FindSyncObject<Waitable>(handles[i]);
    if (!object) return wait_result::Failed;
    objects.push_back(std::move(object));
  }

  auto* const self = static_cast<ThreadState*>(detail::CurrentThreadControl());
  std::vector<pollfd> descriptors;
  descriptors.reserve(count + 1);
  for (const auto& object : objects) descriptors.push_back({object->Descriptor(), POLLIN, 0});
  if (self != nullptr) descriptors.push_back({self->GivenUpDescriptor(), POLLIN, 0});

  const Deadline deadline(timeoutMs);
  for (;;) {
    if (self != nullptr && !self->WaitWhileSuspended()) return WaitAborted();
    const int ready = poll(descriptors.data(), descriptors.size(), deadline.PollTimeout());
    if (ready < 0) {
      if (errno == EINTR) continue;
      posix::FailFromErrno();
      return wait_result::Failed;
    }
    if (self != nullptr) {
      if (self->IsGivenUp()) return WaitAborted();
      // A suspended thread takes no signal; it looks again once it is resumed.
      if (self->IsSuspended()) continue;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      if ((descriptors[i].revents & POLLIN) != 0 && objects[i]->Acquire()) {
        return wait_result::Object0 + i;
      }
    }
    if (ready == 0 && deadline.HasPassed()) return wait_result::Timeout;
  }
}

std::uint32_t WaitForSingle(SyncHandle handle, std::uint32_t timeoutMs) {
  return WaitForMultiple(1, &handle, timeoutMs);
}

}  // namespace plat
