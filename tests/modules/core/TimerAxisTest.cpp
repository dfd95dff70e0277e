// The timer axis of the Axis.dll stand-in, on its real clock: the tests wait for timers to
// become due but assert nothing about how long anything took.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "interfaces/TimerAxis.h"
#include "interfaces/TimerAxisAux.h"
#include "platform/Clock.h"
#include "tests/support/ModuleLibrary.h"

namespace velmora::test {
namespace {

// Writes "<name>:<id>" into a shared log for every firing, then runs its action.
class RecordingHandler final : public ITimerHandler {
 public:
  // Keeps a reference to the log, which must outlive the handler.
  RecordingHandler(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
  ~RecordingHandler() = default;

  // The entry is logged before the action runs, so a handler that kills its own timer still shows
  // that firing.
  void OnTimer(std::uint32_t id) override {
    m_log.push_back(m_name + ":" + std::to_string(id));
    if (m_action) m_action(id);
  }

  // Empty by default. A test's action may call back into the axis while FireTimers is still
  // running.
  std::function<void(std::uint32_t)> m_action;

 private:
  std::string m_name;
  std::vector<std::string>& m_log;
};

class TimerAxisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(module_.IsLoaded());
    const auto create = module_.Export<CreateAxisFn>("CreateAxis");
    ASSERT_NE(create, nullptr);
    axis_ = create(kTimerAxisVersion);
    ASSERT_NE(axis_, nullptr);
  }

  void TearDown() override {
    if (axis_ != nullptr) axis_->Release();
  }

  // Waits until the axis's clock has moved the given milliseconds past now.
  void WaitFor(std::uint32_t milliseconds) {
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 it gives
    // 32.
    const std::uint32_t start = axis_->GetTime();
    while (axis_->GetTime() - start < milliseconds) plat::SleepMs(1);
  }

  ModuleLibrary module_{"Axis.dll"};
  ITimerAxis* axis_ = nullptr;
  // Declared before the handlers that refer to it, so it is built first and destroyed last.
  std::vector<std::string> log_;
  RecordingHandler a_{"a", log_};
  RecordingHandler b_{"b", log_};
  RecordingHandler c_{"c", log_};
};

using Log = std::vector<std::string>;

TEST_F(TimerAxisTest, FiresTheDueTimersEarliestFirstAndNothingBeforeItIsDue) {
  // Set in the order 3, 1, 2, so firing in the order of setting or of handlers would fail the
  // check.
  axis_->SetTimer(3, &a_, 30, "three");
  axis_->SetTimer(1, &a_, 10, "one");
  axis_->SetTimer(2, &b_, 20, "two");
  axis_->SetTimer(4, &c_, 100000, "far");
  WaitFor(31);
  axis_->FireTimers();
  EXPECT_EQ(log_, (Log{"a:1", "b:2", "a:3"}));
}

TEST_F(TimerAxisTest, ALateTimerFiresOncePerCallAndThenAfterItsInterval) {
  axis_->SetTimer(7, &a_, 40, "periodic");
  WaitFor(400);  // ten intervals late: still one call, no burst of catch-up calls
  axis_->FireTimers();
  axis_->FireTimers();
  EXPECT_EQ(log_, (Log{"a:7"}));
  WaitFor(41);
  axis_->FireTimers();
  EXPECT_EQ(log_, (Log{"a:7", "a:7"}));
}

TEST_F(TimerAxisTest, SettingATimerAgainReschedulesItInsteadOfAddingOne) {
  // A timer is known by its id and handler together. The second call moves the first timer from 1
  // ms to 100000 ms, while the same id with b_ is a timer of its own, the only one due after 2 ms.
  axis_->SetTimer(1, &a_, 1, "first");
  axis_->SetTimer(1, &a_, 100000, "again");
  axis_->SetTimer(1, &b_, 1, "same id, other handler");
  WaitFor(2);
  axis_->FireTimers();
  EXPECT_EQ(log_, (Log{"b:1"}));
  EXPECT_FALSE(axis_->SetTimer(2, nullptr, 1, "no handler"));
  axis_->KillTimer(9, &c_);  // never set: nothing happens
}

TEST_F(TimerAxisTest, EqualDueTimesFireInTheOrderTheTimersWereSet) {
  Log expected;
  // Ids run from 20 down to 1 and the handlers alternate, so sorting ties by id or grouping them
  // by handler would break the expected order.
  for (std::uint32_t id = 20; id >= 1; --id) {
    axis_->SetTimer(id, id % 2 == 0 ? &a_ : &b_, 0, "tie");
    expected.push_back((id % 2 == 0 ? "a:" : "b:") + std::to_string(id));
  }
  axis_->FireTimers();
  EXPECT_EQ(log_, expected);
}

TEST_F(TimerAxisTest, AHandlerMayKillTimersItselfIncluded) {
  axis_->SetTimer(1, &a_, 1, "killer");
  axis_->SetTimer(2, &b_, 1, "victim");
  axis_->SetTimer(3, &c_, 1, "suicide");
  // Timer 2 is already due when timer 1 kills it, so the kill must also reach timers waiting in
  // the same FireTimers call.
  a_.m_action = [&](std::uint32_t) { axis_->KillTimer(2, &b_); };
  c_.m_action = [&](std::uint32_t id) { axis_->KillTimer(id, &c_); };
  WaitFor(2);
  axis_->FireTimers();
  EXPECT_EQ(log_, (Log{"a:1", "c:3"}));
  log_.clear();
  WaitFor(2);
  axis_->FireTimers();
  EXPECT_EQ(log_, (Log{"a:1"}));
}

TEST_F(TimerAxisTest, TimersSetByAHandlerWaitForTheNextCall) {
  axis_->SetTimer(1, &a_, 1, "setter");
  // Timer 5 is due at once with its interval of 0, yet must wait for the second call. Timer 1's
  // new interval must survive its own firing, or "a:1" would appear again.
  a_.m_action = [&](std::uint32_t) {
    axis_->SetTimer(5, &b_, 0, "set while firing");
    axis_->SetTimer(1, &a_, 100000, "resets itself");
  };
  WaitFor(2);
  axis_->FireTimers();
  EXPECT_EQ(log_, (Log{"a:1"}));
  axis_->FireTimers();
  EXPECT_EQ(log_, (Log{"a:1", "b:5"}));
}

TEST_F(TimerAxisTest, TheClockNeverGoesBack) {
  std::uint32_t previous = axis_->GetTime();
  for (int i = 0; i < 100000; ++i) {
    const std::uint32_t now = axis_->GetTime();
    // Equal readings are fine, since the loop reads far faster than the milliseconds change.
    ASSERT_GE(now, previous);
    previous = now;
  }
}

TEST(ClockRateTest, IsMeasuredPlausiblyAndTheObjectIsShared) {
  ModuleLibrary module("Axis.dll");
  const auto create = module.Export<CreateAxisAuxFn>("CreateAxisAux");
  ASSERT_NE(create, nullptr);
  ITimerAxisAux* aux = create(1);
  ASSERT_NE(aux, nullptr);
  EXPECT_EQ(create(1), aux);
  // The first round checks the initial rate, the second the rate after Recalibrate. The bounds are
  // a factor of 100 apart, so a result wrong by a factor of 1000 falls outside them.
  for (int round = 0; round < 2; ++round) {
    const std::uint64_t rate = aux->GetClockRate();
    EXPECT_GT(rate, 100'000'000u);
    EXPECT_LT(rate, 10'000'000'000u);
    aux->Recalibrate();
  }
}

}  // namespace
}  // namespace velmora::test
