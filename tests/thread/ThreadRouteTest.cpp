// The thread route: registrations, timers, the control bits, stopping and suspending.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <ostream>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "diag/TraceLine.h"
#include "platform/Clock.h"
#include "platform/Sync.h"
#include "thread/ThreadRoute.h"

namespace {

// Long enough that only a broken route runs into it.
constexpr auto kSafetyLimit = std::chrono::seconds(10);
// A call that must not have happened yet; the limit proves nothing about speed.
constexpr auto kStillQuiet = std::chrono::milliseconds(100);

// One call to the trace with its arguments, so that a test compares a whole call at once;
// asMessage tells WriteMessage (true) from WriteLine (false).
struct TraceWrite {
  bool asMessage;
  std::string text;
  std::uint32_t colour;
  int level;
  int reserved;
  int show;
  int lineEnd;

  bool operator==(const TraceWrite&) const = default;
  // gtest prints a differing write through this operator, which puts the fields in their declared
  // order.
  friend std::ostream& operator<<(std::ostream& out, const TraceWrite& w) {
    return out << (w.asMessage ? "message " : "line ") << '"' << w.text << "\" " << w.colour
               << ' ' << w.level << ' ' << w.reserved << ' ' << w.show << ' ' << w.lineEnd;
  }
};

// The mutex lets the route's thread write while the test's thread takes the list.
class RecordingTrace final : public ITrace {
 public:
  bool WriteMessage(const char* text, std::uint32_t colour, int level, int reserved, int show,
                    int lineEnd) override {
    // The braces fill TraceWrite by position, so a change in its member order must be followed
    // here and in WriteLine.
    Record({true, text, colour, level, reserved, show, lineEnd});
    return true;
  }
  bool WriteLine(const char* text, std::uint32_t colour, int level, int reserved, int show,
                 int lineEnd) override {
    Record({false, text, colour, level, reserved, show, lineEnd});
    return true;
  }
  void Release() override {}

  // Hands the list over and leaves it empty, so each check sees only what was written since the
  // previous call.
  std::vector<TraceWrite> TakeWrites() {
    std::lock_guard lock(mutex_);
    return std::exchange(writes_, {});
  }

 private:
  void Record(TraceWrite write) {
    std::lock_guard lock(mutex_);
    writes_.push_back(std::move(write));
  }

  std::mutex mutex_;
  std::vector<TraceWrite> writes_;
};

// g_TraceHelper keeps the first trace it is given for the whole process, so every route of
// this program is created with this one.
RecordingTrace& ProcessTrace() {
  // Built on first use and kept until the process exits, so it outlives the routes that the tests
  // create and release.
  static RecordingTrace trace;
  return trace;
}

// Calls that arrive on the route's thread, and a way to wait for them.
template <typename Call>
class CallLog {
 public:
  // Notifies with the mutex still held: a waiter cannot see the new count, return and destroy the
  // log before notify_all has been made.
  void Add(Call call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
    changed_.notify_all();
  }

  // Returns at once when the count is already reached, and accepts more calls than asked for.
  // False means that the safety limit of 10 seconds ran out, so a test stops instead of hanging.
  bool WaitForCount(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kSafetyLimit, [&] { return calls_.size() >= count; });
  }

  // True when no call beyond the first `count` arrives within a short while.
  bool StaysAt(std::size_t count) {
    // Waits for the unwanted call and negates the result: a quiet log costs the full 100 ms, while
    // StaysAt(0) turns false as soon as a first call is there.
    std::unique_lock lock(mutex_);
    return !changed_.wait_for(lock, kStillQuiet, [&] { return calls_.size() > count; });
  }

  // Returns a copy, so the caller can walk through it without the lock while the route's thread
  // goes on adding.
  std::vector<Call> Calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Call> calls_;
};

// Signals and removals go to separate logs, so the order between the two kinds is not recorded.
class HandleRecorder final : public IHandleSink {
 public:
  void OnSignaled(std::uint32_t id) override { signaled.Add(id); }
  void OnRemoved(std::uint32_t id) override { removed.Add(id); }

  CallLog<std::uint32_t> signaled;
  CallLog<std::uint32_t> removed;
};

struct TimerCall {
  std::uint32_t id;
  std::uintptr_t userValue;
  std::uint32_t tick;
};

// Answers each timer's calls from a script; kEndTimer once the script has run out.
class TimerRecorder final : public ITimerSink {
 public:
  // Replaces the whole script of the id and starts it from its first answer. With {500, 500,
  // kEndTimer} the calls get 500, 500 and then the end; with {} and 10 every call gets 10.
  void Answer(std::uint32_t id, std::vector<std::int32_t> answers,
              std::int32_t thenAnswer = kEndTimer) {
    std::lock_guard lock(mutex_);
    scripts_[id] = {std::move(answers), thenAnswer};
  }

  // The return value steers the route: kEndTimer ends the timer, another value is the delay in
  // milliseconds until its next call.
  std::int32_t OnTimer(std::uint32_t id, std::uintptr_t userValue) override {
    std::int32_t answer = kEndTimer;
    {
      std::lock_guard lock(mutex_);
      // An id without a script gets an empty one here, whose thenAnswer is kEndTimer, so a timer
      // that a test never scripted runs once.
      Script& script = scripts_[id];
      if (script.next < script.answers.size()) {
        answer = script.answers[script.next++];
      } else {
        answer = script.thenAnswer;
      }
    }
    // Logged after the script's lock is released, so the two mutexes are never held together.
    calls.Add({id, userValue, plat::TickCount()});
    return answer;
  }

  std::vector<std::uint32_t> CalledIds() {
    std::vector<std::uint32_t> ids;
    for (const TimerCall& call : calls.Calls()) ids.push_back(call.id);
    return ids;
  }

  CallLog<TimerCall> calls;

 private:
  struct Script {
    std::vector<std::int32_t> answers;
    std::int32_t thenAnswer = kEndTimer;
    std::size_t next = 0;
  };
  std::mutex mutex_;
  std::map<std::uint32_t, Script> scripts_;
};

// Gives each test a fresh route that is created but not started, so a test can register handles
// and timers before any thread runs.
class ThreadRouteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CreateThreadRoute(&ProcessTrace(), &route_), 1);
    ASSERT_NE(route_, nullptr);
    // The trace is shared by the whole program; dropping what it holds here keeps earlier writes
    // out of this test's checks.
    ProcessTrace().TakeWrites();
  }

  void TearDown() override {
    // gtest runs TearDown even after a fatal failure in SetUp, where the route may still be null.
    if (route_ != nullptr) route_->Release();
  }

  // Signals the event registered under the id.
  void Signal(std::uint32_t id) {
    const plat::SyncHandle event = route_->GetEventHandle(id);
    // A failed assertion leaves only this helper; the test itself goes on and fails at its next
    // wait.
    ASSERT_NE(event, nullptr);
    ASSERT_TRUE(plat::SetSyncEvent(event));
  }

  // The sinks outlive the route, which TearDown releases.
  HandleRecorder handles_;
  TimerRecorder timers_;
  IThreadRoute* route_ = nullptr;
};

TEST_F(ThreadRouteTest, CreationAttachesTheTraceOnlyWhileTheHolderIsEmpty) {
  EXPECT_EQ(g_TraceHelper.GetTrace(), &ProcessTrace());
  RecordingTrace other;
  IThreadRoute* second = nullptr;
  ASSERT_EQ(CreateThreadRoute(&other, &second), 1);
  // The second route was given another trace, yet the holder still points to the first one.
  EXPECT_EQ(g_TraceHelper.GetTrace(), &ProcessTrace());
  second->Release();
  EXPECT_EQ(CreateThreadRoute(&ProcessTrace(), nullptr), 0);
}

TEST_F(ThreadRouteTest, HandlesRegisteredBeforeStartAreWatchedOnceStarted) {
  const plat::SyncHandle callersEvent = plat::CreateSyncEvent(false, false);
  std::uint32_t ownId = 0;
  std::uint32_t callersId = 0;
  ASSERT_EQ(route_->AddEvent(&handles_, &ownId), 1);
  // Events made by the route and handles brought by the caller draw their ids from one counter: 1,
  // then 2.
  ASSERT_EQ(route_->AddHandle(callersEvent, &handles_, &callersId), 1);
  EXPECT_EQ(ownId, 1u);
  EXPECT_EQ(callersId, 2u);
  EXPECT_EQ(route_->GetEventHandle(callersId), callersEvent);
  EXPECT_EQ(route_->IsRunning(), 0);
  EXPECT_EQ(route_->GetThreadHandle(), nullptr);

  ASSERT_EQ(route_->Start(), 1);
  EXPECT_EQ(route_->IsRunning(), 1);
  EXPECT_NE(route_->GetThreadHandle(), nullptr);
  // Starting a route that already runs succeeds as well.
  EXPECT_EQ(route_->Start(), 1);
  Signal(ownId);
  // The first call is awaited before the second event is set; with both set at once, the order of
  // the calls would be up to the route.
  ASSERT_TRUE(handles_.signaled.WaitForCount(1));
  ASSERT_TRUE(plat::SetSyncEvent(callersEvent));
  ASSERT_TRUE(handles_.signaled.WaitForCount(2));
  EXPECT_EQ(handles_.signaled.Calls(), (std::vector<std::uint32_t>{ownId, callersId}));

  // The route watches the caller's event until it is removed, so the removal has to come before
  // the handle is closed.
  ASSERT_EQ(route_->RemoveHandle(callersId), 1);
  plat::CloseSyncHandle(callersEvent);
}

TEST_F(ThreadRouteTest, NullArgumentsRegisterNothing) {
  std::uint32_t id = 0;
  EXPECT_EQ(route_->AddEvent(nullptr, &id), 0);
  EXPECT_EQ(route_->AddHandle(nullptr, &handles_, &id), 0);
  EXPECT_EQ(route_->AddTimer(nullptr, 1, 10, 0), 0);
  // Id 1 would have been the first given out, so a null here shows that the refused calls left no
  // registration.
  EXPECT_EQ(route_->GetEventHandle(1), nullptr);
}

TEST_F(ThreadRouteTest, The64thAddEventFailsAndCreatesNothing) {
  // Runs the same steps on an idle route and on a running one, since the limit must hold in both
  // states.
  for (const bool started : {false, true}) {
    SCOPED_TRACE(started ? "started" : "not started");
    IThreadRoute* route = nullptr;
    ASSERT_EQ(CreateThreadRoute(&ProcessTrace(), &route), 1);
    if (started) {
      ASSERT_EQ(route->Start(), 1);
    }
    HandleRecorder sink;
    for (std::uint32_t expected = 1; expected <= 63; ++expected) {
      std::uint32_t id = 0;
      ASSERT_EQ(route->AddEvent(&sink, &id), 1);
      ASSERT_EQ(id, expected);
    }
    std::uint32_t refusedId = 999;
    EXPECT_EQ(route->AddEvent(&sink, &refusedId), 0);
    // The handle passed is a live one, so the refusal does not come from a null argument.
    EXPECT_EQ(route->AddHandle(route->GetEventHandle(1), &sink, &refusedId), 0);
    // The value set beforehand is still there: a refused call leaves the caller's id untouched.
    EXPECT_EQ(refusedId, 999u);
    EXPECT_EQ(route->GetEventHandle(64), nullptr);
    EXPECT_TRUE(sink.removed.Calls().empty());

    // The refused calls used no id: the next registration gets 64.
    ASSERT_EQ(route->RemoveHandle(63), 1);
    std::uint32_t id = 0;
    ASSERT_EQ(route->AddEvent(&sink, &id), 1);
    // Places and ids are counted apart: removing 63 frees a place, but the counter moves on to 64
    // instead of giving 63 out again.
    EXPECT_EQ(id, 64u);
    if (started) {
      ASSERT_TRUE(plat::SetSyncEvent(route->GetEventHandle(64)));
      ASSERT_TRUE(sink.signaled.WaitForCount(1));
      EXPECT_EQ(sink.signaled.Calls(), std::vector<std::uint32_t>{64});
    }
    // Released within the pass, before the sink declared above goes out of scope.
    route->Release();
  }
}

TEST_F(ThreadRouteTest, RemoveHandleTellsTheSinkAndKeepsTheOthersInOrder) {
  ASSERT_EQ(route_->Start(), 1);
  std::uint32_t ids[3] = {};
  for (std::uint32_t& id : ids) ASSERT_EQ(route_->AddEvent(&handles_, &id), 1);
  // Kept to show that removing the middle registration does not change which event belongs to the
  // third id.
  const plat::SyncHandle third = route_->GetEventHandle(ids[2]);

  EXPECT_EQ(route_->RemoveHandle(77), 0);
  EXPECT_TRUE(handles_.removed.Calls().empty());
  EXPECT_EQ(route_->RemoveHandle(ids[1]), 1);
  EXPECT_EQ(route_->RemoveHandle(ids[1]), 0);
  // Read without waiting, so OnRemoved must have been called by the time RemoveHandle returned.
  // The failed removals of 77 and of the same id a second time add no call.
  EXPECT_EQ(handles_.removed.Calls(), std::vector<std::uint32_t>{ids[1]});
  EXPECT_EQ(route_->GetEventHandle(ids[1]), nullptr);
  EXPECT_EQ(route_->GetEventHandle(ids[2]), third);

  // The event behind the gap goes first: if events and ids had shifted against each other, the
  // sink would be told the wrong id.
  Signal(ids[2]);
  ASSERT_TRUE(handles_.signaled.WaitForCount(1));
  Signal(ids[0]);
  ASSERT_TRUE(handles_.signaled.WaitForCount(2));
  EXPECT_EQ(handles_.signaled.Calls(), (std::vector<std::uint32_t>{ids[2], ids[0]}));

  // Ids are never given out again.
  std::uint32_t next = 0;
  ASSERT_EQ(route_->AddEvent(&handles_, &next), 1);
  // Three ids were used and the second was freed, yet the next is 4 and not 2.
  EXPECT_EQ(next, 4u);
}

// Registers a new event and removes its own from inside OnSignaled, on the route's thread.
class RegisteringSink final : public IHandleSink {
 public:
  // The plain result fields are written before done.Add. Its mutex makes them visible to the
  // test's thread once WaitForCount returns, so done.Add must stay last.
  void OnSignaled(std::uint32_t id) override {
    addResult = route->AddEvent(forwardTo, &addedId);
    removeResult = route->RemoveHandle(id);
    done.Add(id);
  }
  void OnRemoved(std::uint32_t) override {}

  IThreadRoute* route = nullptr;
  IHandleSink* forwardTo = nullptr;
  // The route's calls answer 0 or 1 in these tests, so -1 shows that the sink was never called.
  int addResult = -1;
  int removeResult = -1;
  std::uint32_t addedId = 0;
  CallLog<std::uint32_t> done;
};

TEST_F(ThreadRouteTest, ASinkRegistersAndRemovesHandlesOnTheRoutesThread) {
  RegisteringSink sink;
  sink.route = route_;
  sink.forwardTo = &handles_;
  std::uint32_t id = 0;
  ASSERT_EQ(route_->AddEvent(&sink, &id), 1);
  ASSERT_EQ(route_->Start(), 1);

  Signal(id);
  ASSERT_TRUE(sink.done.WaitForCount(1));
  EXPECT_EQ(sink.addResult, 1);
  EXPECT_EQ(sink.removeResult, 1);
  // The thread carries on with the new set although its old one held a closed event.
  Signal(sink.addedId);
  ASSERT_TRUE(handles_.signaled.WaitForCount(1));
  EXPECT_EQ(handles_.signaled.Calls(), std::vector<std::uint32_t>{sink.addedId});
  EXPECT_EQ(route_->IsRunning(), 1);
  ASSERT_EQ(route_->RemoveHandle(sink.addedId), 1);
}

TEST_F(ThreadRouteTest, ATimerReturningEndRunsOnce) {
  timers_.Answer(1, {kEndTimer});
  timers_.Answer(2, {kEndTimer});
  ASSERT_EQ(route_->AddTimer(&timers_, 1, 0, 11), 1);
  // Due later: had the first timer stayed, it would have run again by then.
  ASSERT_EQ(route_->AddTimer(&timers_, 2, 50, 22), 1);
  ASSERT_EQ(route_->Start(), 1);

  ASSERT_TRUE(timers_.calls.WaitForCount(2));
  // A second run of timer 1 within the 50 ms would have made the list {1, 1}.
  EXPECT_EQ(timers_.CalledIds(), (std::vector<std::uint32_t>{1, 2}));
  EXPECT_EQ(timers_.calls.Calls()[0].userValue, 11u);
  EXPECT_EQ(timers_.calls.Calls()[1].userValue, 22u);
}

TEST_F(ThreadRouteTest, ATimerReturning500RunsEvery500Ms) {
  // Three calls with two gaps: the first and second each ask for 500 ms more, the third ends the
  // timer.
  timers_.Answer(5, {500, 500, kEndTimer});
  ASSERT_EQ(route_->Start(), 1);
  ASSERT_EQ(route_->AddTimer(&timers_, 5, 0, 0), 1);

  ASSERT_TRUE(timers_.calls.WaitForCount(3));
  const std::vector<TimerCall> calls = timers_.calls.Calls();
  EXPECT_EQ(timers_.CalledIds(), (std::vector<std::uint32_t>{5, 5, 5}));
  // Never before its interval has passed.
  EXPECT_GE(calls[1].tick - calls[0].tick, 500u);
  // Only the lower bound is checked, as a busy machine may call late. The unsigned difference also
  // holds when the tick count wraps: 0x100 - 0xFFFFFF00 is 0x200, or 512.
  EXPECT_GE(calls[2].tick - calls[1].tick, 500u);
}

TEST_F(ThreadRouteTest, TimersRunInDueOrderAndEqualDueTimesInInsertionOrder) {
  // The three must get the same due time, so they are added within one tick.
  for (;;) {
    // When the tick moves on while the timers are being added, their due times may differ, so all
    // three are removed and added again. The route is not started yet, so none of them can run
    // meanwhile.
    const std::uint32_t tick = plat::TickCount();
    for (const std::uint32_t id : {1u, 2u, 3u}) {
      ASSERT_EQ(route_->AddTimer(&timers_, id, 500, 0), 1);
    }
    if (plat::TickCount() == tick) break;
    for (const std::uint32_t id : {1u, 2u, 3u}) {
      ASSERT_EQ(route_->RemoveTimer(&timers_, id), 1);
    }
  }
  // Added last, due first.
  ASSERT_EQ(route_->AddTimer(&timers_, 4, 0, 0), 1);
  ASSERT_EQ(route_->Start(), 1);

  ASSERT_TRUE(timers_.calls.WaitForCount(4));
  // Timer 4 has no delay and overtakes the three that wait 500 ms, which then keep their order of
  // insertion.
  EXPECT_EQ(timers_.CalledIds(), (std::vector<std::uint32_t>{4, 1, 2, 3}));
}

TEST_F(ThreadRouteTest, ARemovedTimerIsNotCalledAgain) {
  // The script is empty, so each call asks for another 10 ms and the timer never ends by itself.
  timers_.Answer(1, {}, 10);
  ASSERT_EQ(route_->Start(), 1);
  ASSERT_EQ(route_->AddTimer(&timers_, 1, 10, 0), 1);
  ASSERT_TRUE(timers_.calls.WaitForCount(2));
  ASSERT_EQ(route_->RemoveTimer(&timers_, 1), 1);
  const std::size_t callsSoFar = timers_.calls.Calls().size();

  // Due well after the removed timer would have run several times.
  ASSERT_EQ(route_->AddTimer(&timers_, 2, 100, 0), 1);
  ASSERT_TRUE(timers_.calls.WaitForCount(callsSoFar + 1));
  EXPECT_EQ(timers_.CalledIds().back(), 2u);
  // A timer still repeating every 10 ms would have added several calls during the 100 ms; exactly
  // one is allowed, that of timer 2.
  EXPECT_EQ(timers_.calls.Calls().size(), callsSoFar + 1);
}

TEST_F(ThreadRouteTest, ATimerAskingForNoDelayLeavesRoomForHandles) {
  // Each answer of 0 makes the timer due again at once, so a route that served due timers first
  // without end would never look at its handles.
  timers_.Answer(1, {}, 0);
  std::uint32_t id = 0;
  ASSERT_EQ(route_->AddEvent(&handles_, &id), 1);
  ASSERT_EQ(route_->AddTimer(&timers_, 1, 0, 0), 1);
  ASSERT_EQ(route_->Start(), 1);
  // Three calls show that the timer is repeating before the event is set.
  ASSERT_TRUE(timers_.calls.WaitForCount(3));

  Signal(id);
  ASSERT_TRUE(handles_.signaled.WaitForCount(1));
  ASSERT_EQ(route_->RemoveTimer(&timers_, 1), 1);
}

TEST_F(ThreadRouteTest, StopEndsTheThreadAndTheRouteStartsAgain) {
  std::uint32_t id = 0;
  ASSERT_EQ(route_->AddEvent(&handles_, &id), 1);
  ASSERT_EQ(route_->Start(), 1);

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(route_->Stop(3000), 1);
  // A stop that ran into its time limit would have left a warning on stderr, so the empty text
  // shows that the thread ended by itself.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(route_->IsRunning(), 0);
  EXPECT_EQ(route_->GetThreadHandle(), nullptr);
  // Stopping a route that has no thread succeeds too, and writes nothing to the trace.
  EXPECT_EQ(route_->Stop(3000), 1);
  EXPECT_TRUE(ProcessTrace().TakeWrites().empty());

  // The registrations stay for the next thread.
  ASSERT_EQ(route_->Start(), 1);
  Signal(id);
  ASSERT_TRUE(handles_.signaled.WaitForCount(1));
}

// Holds the route's thread in OnSignaled until the test lets it go.
class BlockingSink final : public IHandleSink {
 public:
  void OnSignaled(std::uint32_t) override {
    entered.release();
    letGo.acquire();
    // Asked on the route's own thread, after the test has let it go, so the answer is the one this
    // thread gets about itself.
    endedByForce = plat::IsThreadEndedByForce();
    // The last touch of this object.
    finished = true;
  }
  void OnRemoved(std::uint32_t) override {}

  // The sink is a local of the test, so the test has to see this flag before it leaves. The time
  // limit keeps a thread that never returns from hanging the program.
  bool WaitUntilFinished() const {
    const auto limit = std::chrono::steady_clock::now() + kSafetyLimit;
    while (!finished && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    return finished;
  }

  std::binary_semaphore entered{0};
  std::binary_semaphore letGo{0};
  std::atomic<bool> endedByForce{false};
  std::atomic<bool> finished{false};
};

TEST_F(ThreadRouteTest, StopGivesUpAThreadThatIgnoresTheControlEvent) {
  BlockingSink blocking;
  std::uint32_t blockingId = 0;
  std::uint32_t id = 0;
  ASSERT_EQ(route_->AddEvent(&blocking, &blockingId), 1);
  ASSERT_EQ(route_->AddEvent(&handles_, &id), 1);
  ASSERT_EQ(route_->Start(), 1);
  Signal(blockingId);
  // Stop comes only once the thread is known to be inside the sink, where it cannot answer the
  // control event.
  ASSERT_TRUE(blocking.entered.try_acquire_for(kSafetyLimit));

  ::testing::internal::CaptureStderr();
  // Giving the thread up after 100 ms still counts as success; only stderr and the trace tell it
  // from an ordinary stop.
  EXPECT_EQ(route_->Stop(100), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Warn : CThreadRoute::TriggerCtrlEvent() : time out!\n");
  EXPECT_EQ(route_->IsRunning(), 0);
  EXPECT_EQ(route_->GetThreadHandle(), nullptr);
  // In field order: a message with colour 0xFF0000, level 9, reserved 0, show 1 and lineEnd 0.
  const TraceWrite warning{
      true, "Warn : ThreadRoute::Stop : It can not be automaticly exit.Kill the thread\n",
      0xFF0000, 9, 0, 1, 0};
  EXPECT_EQ(ProcessTrace().TakeWrites(), std::vector<TraceWrite>{warning});

  // The given-up thread learns it once its sink returns, and calls nothing more.
  blocking.letGo.release();
  ASSERT_TRUE(blocking.WaitUntilFinished());
  EXPECT_TRUE(blocking.endedByForce);

  // A new thread takes over the registrations.
  ASSERT_EQ(route_->Start(), 1);
  Signal(id);
  ASSERT_TRUE(handles_.signaled.WaitForCount(1));
  // Just the one id: the given-up thread did not report the event as well.
  EXPECT_EQ(handles_.signaled.Calls(), std::vector<std::uint32_t>{id});
  // The blocking sink goes at the end of this test, before TearDown releases the route, so its
  // registration must not stay behind.
  ASSERT_EQ(route_->RemoveHandle(blockingId), 1);
}

TEST_F(ThreadRouteTest, ASuspendedRouteCallsNoSinkAndStopResumesIt) {
  std::uint32_t id = 0;
  ASSERT_EQ(route_->AddEvent(&handles_, &id), 1);
  // Before the first start the route counts as suspended.
  EXPECT_EQ(route_->Suspend(), 1);
  ASSERT_EQ(route_->Start(), 1);

  EXPECT_EQ(route_->Suspend(), 1);
  // Suspending is not counted: after two calls, the single Resume below is enough to let the
  // thread run.
  EXPECT_EQ(route_->Suspend(), 1);
  Signal(id);
  // The event is set while the route is suspended. No call comes during the quiet time, but the
  // signal is not lost: it arrives after Resume.
  EXPECT_TRUE(handles_.signaled.StaysAt(0));
  route_->Resume();
  ASSERT_TRUE(handles_.signaled.WaitForCount(1));

  ASSERT_EQ(route_->Suspend(), 1);
  ::testing::internal::CaptureStderr();
  // A suspended thread cannot react to the control event, so Stop has to wake it first; otherwise
  // the time limit would pass and leave a warning.
  EXPECT_EQ(route_->Stop(3000), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(ProcessTrace().TakeWrites().empty());
  EXPECT_EQ(route_->IsRunning(), 0);
}

}  // namespace
