// Events, waitable threads and the waits over them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/LastError.h"
#include "platform/Sync.h"

namespace plat {
namespace {

// A handle closed with the test.
class ScopedHandle {
 public:
  explicit ScopedHandle(SyncHandle handle) : handle_(handle) {}
  ~ScopedHandle() {
    if (handle_ != nullptr) CloseSyncHandle(handle_);
  }
  // A copy would close the same handle a second time.
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;

  SyncHandle Get() const { return handle_; }

 private:
  SyncHandle handle_;
};

// Long enough that only a broken wait runs into it.
constexpr std::uint32_t kSafetyLimitMs = 10'000;
// A wait that must still be blocked; its end proves nothing about speed.
constexpr std::uint32_t kStillBlockedMs = 100;

// A failed query is recorded as a test failure and gives 0.
std::uint32_t ExitCodeOf(SyncHandle thread) {
  std::uint32_t exitCode = 0;
  EXPECT_TRUE(ThreadExitCode(thread, exitCode));
  return exitCode;
}

TEST(SyncEventTest, ManualResetReleasesEveryWaitUntilReset) {
  // The first argument selects manual reset, the second the starting state; here the event starts
  // set.
  const ScopedHandle event(CreateSyncEvent(true, true));
  ASSERT_NE(event.Get(), nullptr);
  EXPECT_EQ(WaitForSingle(event.Get(), 0), wait_result::Object0);
  EXPECT_EQ(WaitForSingle(event.Get(), 0), wait_result::Object0);
  ASSERT_TRUE(ResetSyncEvent(event.Get()));
  EXPECT_EQ(WaitForSingle(event.Get(), 0), wait_result::Timeout);
  ASSERT_TRUE(SetSyncEvent(event.Get()));
  // The event holds a state, not a count: the single reset below undoes both sets.
  ASSERT_TRUE(SetSyncEvent(event.Get()));
  EXPECT_EQ(WaitForSingle(event.Get(), 0), wait_result::Object0);
  ASSERT_TRUE(ResetSyncEvent(event.Get()));
  EXPECT_EQ(WaitForSingle(event.Get(), 0), wait_result::Timeout);
}

TEST(SyncEventTest, AutoResetReleasesOneWaitAndTakesTheSignal) {
  const ScopedHandle event(CreateSyncEvent(false, true));
  ASSERT_NE(event.Get(), nullptr);
  EXPECT_EQ(WaitForSingle(event.Get(), 0), wait_result::Object0);
  EXPECT_EQ(WaitForSingle(event.Get(), 0), wait_result::Timeout);
  // Setting a set event changes nothing: two sets still release one wait.
  ASSERT_TRUE(SetSyncEvent(event.Get()));
  ASSERT_TRUE(SetSyncEvent(event.Get()));
  EXPECT_EQ(WaitForSingle(event.Get(), 0), wait_result::Object0);
  EXPECT_EQ(WaitForSingle(event.Get(), 20), wait_result::Timeout);
  ASSERT_TRUE(SetSyncEvent(event.Get()));
  // A reset also takes back a signal that no wait has used yet.
  ASSERT_TRUE(ResetSyncEvent(event.Get()));
  EXPECT_EQ(WaitForSingle(event.Get(), 0), wait_result::Timeout);
}

TEST(SyncEventTest, AutoResetWakesOneOfTwoWaitingThreads) {
  const ScopedHandle event(CreateSyncEvent(false, false));
  const SyncHandle watched = event.Get();
  // The wait result becomes the thread's exit code, so the test can later see how each wait ended.
  // The handle is captured by value.
  auto waiter = [watched] { return WaitForSingle(watched, kInfinite); };
  const ScopedHandle first(CreateWaitableThread(waiter, nullptr));
  const ScopedHandle second(CreateWaitableThread(waiter, nullptr));
  ASSERT_NE(first.Get(), nullptr);
  ASSERT_NE(second.Get(), nullptr);

  // It does not matter whether the threads are already waiting: an auto-reset event stays set
  // until one wait takes the signal.
  ASSERT_TRUE(SetSyncEvent(watched));
  const SyncHandle threads[] = {first.Get(), second.Get()};
  const std::uint32_t woken = WaitForMultiple(2, threads, kSafetyLimitMs);
  // Rules out a timeout or a failure before woken serves as an index. Then 1 - woken picks the
  // other thread: 0 gives 1 and 1 gives 0.
  ASSERT_LT(woken, 2u);
  const SyncHandle other = threads[1 - woken];
  EXPECT_EQ(WaitForSingle(other, kStillBlockedMs), wait_result::Timeout);

  ASSERT_TRUE(SetSyncEvent(watched));
  ASSERT_EQ(WaitForSingle(other, kSafetyLimitMs), wait_result::Object0);
  EXPECT_EQ(ExitCodeOf(first.Get()), wait_result::Object0);
  EXPECT_EQ(ExitCodeOf(second.Get()), wait_result::Object0);
}

TEST(SyncWaitTest, ReturnsTheLowestSignalledIndex) {
  // ScopedHandle can be neither copied nor moved, so the vector holds pointers to it. The plain
  // handles go into a second array, the form WaitForMultiple takes.
  std::vector<std::unique_ptr<ScopedHandle>> events;
  std::vector<SyncHandle> handles;
  for (std::uint32_t i = 0; i < kMaximumWaitObjects; ++i) {
    events.push_back(std::make_unique<ScopedHandle>(CreateSyncEvent(true, false)));
    ASSERT_NE(events.back()->Get(), nullptr);
    handles.push_back(events.back()->Get());
  }
  EXPECT_EQ(WaitForMultiple(kMaximumWaitObjects, handles.data(), 0), wait_result::Timeout);
  // The last of the 64 places is set alone first, which shows that the full array is looked at.
  ASSERT_TRUE(SetSyncEvent(handles[63]));
  EXPECT_EQ(WaitForMultiple(kMaximumWaitObjects, handles.data(), kSafetyLimitMs),
            wait_result::Object0 + 63);
  ASSERT_TRUE(SetSyncEvent(handles[17]));
  ASSERT_TRUE(SetSyncEvent(handles[5]));
  // Events 5, 17 and 63 are all set now, and 17 was set before 5. The index decides, not the order
  // of setting.
  EXPECT_EQ(WaitForMultiple(kMaximumWaitObjects, handles.data(), 0), wait_result::Object0 + 5);
}

TEST(SyncWaitTest, WakesWhenAnotherThreadSetsTheEvent) {
  const ScopedHandle idle(CreateSyncEvent(false, false));
  const ScopedHandle event(CreateSyncEvent(false, false));
  const SyncHandle target = event.Get();
  // The short sleep gives the main thread time to block first, so the set has to wake a running
  // wait. If the set comes earlier, the event keeps the signal and the result is the same.
  std::thread setter([target] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SetSyncEvent(target);
  });
  const SyncHandle handles[] = {idle.Get(), event.Get()};
  EXPECT_EQ(WaitForMultiple(2, handles, kInfinite), wait_result::Object0 + 1);
  setter.join();
}

TEST(SyncWaitTest, TimesOutWhenNothingIsSignalled) {
  const ScopedHandle event(CreateSyncEvent(true, false));
  for (const std::uint32_t timeout : {0u, 1u, 30u}) {
    SCOPED_TRACE(timeout);
    EXPECT_EQ(WaitForSingle(event.Get(), timeout), wait_result::Timeout);
  }
}

TEST(SyncWaitTest, FailsForBadArguments) {
  const ScopedHandle event(CreateSyncEvent(true, true));
  const SyncHandle closed = CreateSyncEvent(true, true);
  ASSERT_TRUE(CloseSyncHandle(closed));
  // Every entry is a valid, signalled event, so only the count of 65 can make the wait fail.
  std::vector<SyncHandle> tooMany(kMaximumWaitObjects + 1, event.Get());

  struct Case {
    const char* name;
    std::uint32_t count;
    const SyncHandle* handles;
    std::uint32_t error;
  };
  // The first handle is signalled and would satisfy the wait on its own. The closed one behind it
  // must still make the whole call fail.
  const SyncHandle withClosed[] = {event.Get(), closed};
  const SyncHandle withNull[] = {nullptr};
  const Case cases[] = {
      {"no handles", 0, tooMany.data(), error::InvalidParameter},
      {"null array", 1, nullptr, error::InvalidParameter},
      {"65 handles", kMaximumWaitObjects + 1, tooMany.data(), error::InvalidParameter},
      {"a closed handle", 2, withClosed, error::InvalidHandle},
      {"a null handle", 1, withNull, error::InvalidHandle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the error, so a code left by the case before cannot pass for this one.
    SetLastError(error::Success);
    EXPECT_EQ(WaitForMultiple(c.count, c.handles, 0), wait_result::Failed);
    EXPECT_EQ(LastError(), c.error);
  }
  EXPECT_FALSE(CloseSyncHandle(closed));
  EXPECT_FALSE(SetSyncEvent(closed));
  EXPECT_EQ(LastError(), error::InvalidHandle);
}

TEST(SyncThreadTest, HandleIsSignalledWithTheExitCodeWhenTheBodyReturns) {
  const ScopedHandle go(CreateSyncEvent(true, false));
  const SyncHandle goHandle = go.Get();
  // Written by the new thread and read by the test, hence atomic. It is compared only after the
  // thread's handle is signalled.
  std::atomic<std::uint32_t> idInside{0};
  std::uint32_t id = 0;
  const ScopedHandle thread(CreateWaitableThread(
      [goHandle, &idInside] {
        idInside = CurrentThreadId();
        WaitForSingle(goHandle, kInfinite);
        return 42u;
      },
      &id));
  ASSERT_NE(thread.Get(), nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, CurrentThreadId());

  // The body cannot return before go is set, so polling with 0 must time out and the exit code
  // must read as still active.
  EXPECT_EQ(WaitForSingle(thread.Get(), 0), wait_result::Timeout);
  EXPECT_EQ(ExitCodeOf(thread.Get()), kStillActive);
  ASSERT_TRUE(SetSyncEvent(goHandle));
  ASSERT_EQ(WaitForSingle(thread.Get(), kSafetyLimitMs), wait_result::Object0);
  EXPECT_EQ(ExitCodeOf(thread.Get()), 42u);
  EXPECT_EQ(idInside, id);
  // An ended thread stays signalled.
  EXPECT_EQ(WaitForSingle(thread.Get(), 0), wait_result::Object0);
}

TEST(SyncThreadTest, ClosingTheHandleLeavesTheThreadRunning) {
  const ScopedHandle go(CreateSyncEvent(true, false));
  const ScopedHandle finished(CreateSyncEvent(true, false));
  const SyncHandle goHandle = go.Get();
  const SyncHandle finishedHandle = finished.Get();
  // Kept as a plain handle because the test closes it by hand; a ScopedHandle would close it
  // again.
  const SyncHandle thread = CreateWaitableThread(
      [goHandle, finishedHandle] {
        WaitForSingle(goHandle, kInfinite);
        SetSyncEvent(finishedHandle);
        return 0u;
      },
      nullptr);
  ASSERT_NE(thread, nullptr);
  // Closed while the body still depends on go, so the thread cannot have finished yet. With its
  // handle gone, only the finished event can show that it ran to its end.
  ASSERT_TRUE(CloseSyncHandle(thread));
  ASSERT_TRUE(SetSyncEvent(goHandle));
  EXPECT_EQ(WaitForSingle(finishedHandle, kSafetyLimitMs), wait_result::Object0);
}

TEST(SyncThreadTest, OperationsRefuseHandlesOfTheOtherKind) {
  const ScopedHandle event(CreateSyncEvent(true, false));
  const ScopedHandle thread(CreateWaitableThread([] { return 0u; }, nullptr));
  ASSERT_EQ(WaitForSingle(thread.Get(), kSafetyLimitMs), wait_result::Object0);

  EXPECT_FALSE(SetSyncEvent(thread.Get()));
  EXPECT_FALSE(ResetSyncEvent(thread.Get()));
  // Failure is -1 because 0 is a valid answer, the suspend count of a running thread.
  EXPECT_EQ(SuspendWaitableThread(event.Get()), -1);
  EXPECT_EQ(ResumeWaitableThread(event.Get()), -1);
  EXPECT_FALSE(EndThreadByForce(event.Get(), 1));
  std::uint32_t exitCode = 0;
  EXPECT_FALSE(ThreadExitCode(event.Get(), exitCode));
  EXPECT_EQ(LastError(), error::InvalidHandle);
  // Without a body no thread is made and the handle is null.
  EXPECT_EQ(CreateWaitableThread(nullptr, nullptr), nullptr);
}

TEST(SyncThreadTest, ASuspendedThreadTakesNoSignalUntilResumed) {
  const ScopedHandle event(CreateSyncEvent(false, false));
  const SyncHandle watched = event.Get();
  const ScopedHandle thread(
      CreateWaitableThread([watched] { return WaitForSingle(watched, kInfinite); }, nullptr));
  ASSERT_NE(thread.Get(), nullptr);

  // Suspending returns the count from before the call, so two calls give 0 and then 1 and leave
  // the count at 2.
  EXPECT_EQ(SuspendWaitableThread(thread.Get()), 0);
  EXPECT_EQ(SuspendWaitableThread(thread.Get()), 1);
  // The signal arrives while the thread is suspended. It must stay in the event and not release
  // the wait.
  ASSERT_TRUE(SetSyncEvent(watched));
  EXPECT_EQ(WaitForSingle(thread.Get(), kStillBlockedMs), wait_result::Timeout);
  // Resuming also returns the earlier count. Going from 2 to 1 leaves the thread suspended; only
  // the next call, from 1 to 0, lets it run.
  EXPECT_EQ(ResumeWaitableThread(thread.Get()), 2);
  EXPECT_EQ(WaitForSingle(thread.Get(), kStillBlockedMs), wait_result::Timeout);
  EXPECT_EQ(ResumeWaitableThread(thread.Get()), 1);

  ASSERT_EQ(WaitForSingle(thread.Get(), kSafetyLimitMs), wait_result::Object0);
  EXPECT_EQ(ExitCodeOf(thread.Get()), wait_result::Object0);
  // The resumed thread took the signal.
  EXPECT_EQ(WaitForSingle(watched, 0), wait_result::Timeout);
}

// What a thread that was given up saw once it got back to the platform.
struct GivenUpView {
  std::atomic<bool> reported{false};
  std::atomic<bool> endedByForce{false};
  std::atomic<std::uint32_t> waitResult{0};
  std::atomic<std::uint32_t> waitError{0};
  std::atomic<std::uint32_t> laterWaitResult{0};
};

void RecordGivenUpView(GivenUpView& view, std::uint32_t waitResult, SyncHandle never) {
  // Read before any other platform call, which could replace the error of the wait just made.
  view.waitError = LastError();
  view.waitResult = waitResult;
  view.endedByForce = IsThreadEndedByForce();
  // The event is never set, so this wait without a limit can return only because the thread was
  // given up. If it blocked, no report would ever come.
  view.laterWaitResult = WaitForSingle(never, kInfinite);
  // Set last: whoever sees it true also sees all the values stored above.
  view.reported = true;
}

void WaitForReport(const GivenUpView& view) {
  // Polls for at least 10 seconds. Waiting on the thread's handle would not do, since a forced end
  // signals it while the body may still be running.
  for (int i = 0; i < 10'000 && !view.reported; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // In a helper this assertion leaves only the helper; the calling test goes on to its next line.
  ASSERT_TRUE(view.reported);
}

TEST(SyncThreadTest, EndingByForceEndsAWaitAtOnce) {
  const ScopedHandle never(CreateSyncEvent(true, false));
  const SyncHandle neverHandle = never.Get();
  GivenUpView view;
  const ScopedHandle thread(CreateWaitableThread(
      [neverHandle, &view] {
        RecordGivenUpView(view, WaitForSingle(neverHandle, kInfinite), neverHandle);
        return 7u;
      },
      nullptr));
  ASSERT_NE(thread.Get(), nullptr);

  // The forced end may come before the body reaches its wait or during it; both must give the same
  // view. The exit code -3 is carried as the unsigned value 4294967293.
  ASSERT_TRUE(EndThreadByForce(thread.Get(), static_cast<std::uint32_t>(-3)));
  EXPECT_EQ(WaitForSingle(thread.Get(), kSafetyLimitMs), wait_result::Object0);
  EXPECT_EQ(ExitCodeOf(thread.Get()), static_cast<std::uint32_t>(-3));
  // The body writes to view on this test's stack, so its report is awaited before the values are
  // read.
  WaitForReport(view);
  EXPECT_TRUE(view.endedByForce);
  EXPECT_EQ(view.waitResult, wait_result::Failed);
  EXPECT_EQ(view.waitError, kOperationAbortedError);
  EXPECT_EQ(view.laterWaitResult, wait_result::Failed);
  // The body's own result does not replace the forced exit code, and an ended thread cannot
  // be ended again.
  EXPECT_EQ(ExitCodeOf(thread.Get()), static_cast<std::uint32_t>(-3));
  EXPECT_FALSE(EndThreadByForce(thread.Get(), 1));
  EXPECT_EQ(LastError(), error::AccessDenied);
}

TEST(SyncThreadTest, AThreadBusyElsewhereIsGivenUpAndStopsAtItsNextWait) {
  const ScopedHandle never(CreateSyncEvent(true, false));
  const SyncHandle neverHandle = never.Get();
  std::atomic<bool> busy{true};
  GivenUpView view;
  const ScopedHandle thread(CreateWaitableThread(
      [neverHandle, &busy, &view] {
        while (busy) std::this_thread::yield();
        // For a normal thread a wait of 0 on an unset event gives Timeout. Getting Failed instead
        // shows that the forced end is noticed at the wait itself.
        RecordGivenUpView(view, WaitForSingle(neverHandle, 0), neverHandle);
        return 0u;
      },
      nullptr));
  ASSERT_NE(thread.Get(), nullptr);

  ASSERT_TRUE(EndThreadByForce(thread.Get(), 5));
  // From the caller's view the thread has ended while it still runs.
  EXPECT_EQ(WaitForSingle(thread.Get(), kSafetyLimitMs), wait_result::Object0);
  // The body is still in its loop here, because busy has not been cleared. The exit code is
  // therefore the forced 5, not the 0 it returns later.
  EXPECT_EQ(ExitCodeOf(thread.Get()), 5u);
  busy = false;
  WaitForReport(view);
  EXPECT_TRUE(view.endedByForce);
  EXPECT_EQ(view.waitResult, wait_result::Failed);
  EXPECT_EQ(view.laterWaitResult, wait_result::Failed);
}

TEST(SyncThreadTest, OnlyGivenUpThreadsAreEndedByForce) {
  EXPECT_FALSE(IsThreadEndedByForce());
  // Starts as true, so the check at the end fails if the body never stored its answer.
  std::atomic<bool> insideView{true};
  const ScopedHandle thread(CreateWaitableThread(
      [&insideView] {
        insideView = IsThreadEndedByForce();
        return 0u;
      },
      nullptr));
  ASSERT_EQ(WaitForSingle(thread.Get(), kSafetyLimitMs), wait_result::Object0);
  EXPECT_FALSE(insideView);
}

}  // namespace
}  // namespace plat
