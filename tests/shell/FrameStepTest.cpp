/*
 * Drives CFrameStep with a hand-moved clock and checks when it draws, how long its step is and
 * what it writes to the statistics. A call to Run first turns elapsed time into waiting steps and
 * a later call draws, so the tests often call twice after moving the clock. The drawing callback
 * moves the same clock, which is how slow drawing feeds back into the step length. The counter of
 * frames per second is tested separately with explicit times.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <cstdint>
#include <string>

#include "shell/FrameStep.h"

namespace {

class FakeClock final : public IFrameClock {
 public:
  std::uint32_t Now() override { return now; }
  std::uint32_t now = 1000;
};

// The message loop around the frame step: one call per millisecond, and drawing that takes
// its time on the clock.
class FrameStepTest : public ::testing::Test {
 protected:
  void Call(bool active = true) {
    // The callback counts drawing passes, not calls of Run, and lets drawMs go by while the frame
    // is being drawn.
    step.Run(statistics, active, [this] {
      ++passes;
      clock.now += drawMs;
    });
  }

  // Runs the loop until that many more frames have been drawn.
  void DrawFrames(int frames, bool active = true) {
    const int target = passes + frames;
    // Ends on passes, so the number of calls needed depends on the step length. With several
    // passes per frame, the argument counts passes too.
    while (passes < target) {
      Call(active);
      ++clock.now;
    }
  }

  // Declared before step, which is constructed from it; members are initialised in declaration
  // order.
  FakeClock clock;
  CFrameStep step{clock};
  CFrameStatistics statistics;
  std::uint32_t drawMs = 0;
  int passes = 0;
};

struct StepCase {
  const char* name;
  std::uint32_t drawMs;
  std::uint32_t stepAfter16[4];  // the step length after 16, 32, 48 and 64 frames
};

void PrintTo(const StepCase& value, std::ostream* out) { *out << value.name; }

class FrameStepLengthTest : public FrameStepTest,
                            public ::testing::WithParamInterface<StepCase> {};

TEST_P(FrameStepLengthTest, TheStepFollowsTheAverageDrawingTimeEvery16Frames) {
  drawMs = GetParam().drawMs;
  ASSERT_EQ(statistics.m_dwTick, 33u);
  for (std::uint32_t expected : GetParam().stepAfter16) {
    // The step must change on the sixteenth frame, so the value just before it is kept for the
    // failure message.
    DrawFrames(15);
    const std::uint32_t before = statistics.m_dwTick;
    DrawFrames(1);
    EXPECT_EQ(statistics.m_dwTick, expected) << "from " << before;
  }
}

// The step starts at 33. At 40 ms of drawing it rises by 3 per 16 frames, 36, 39, 42, and stays
// there because 40 is below 42. An average equal to the step, 33, still raises it once to 36,
// while 32 leaves it alone. Drawing in 10 ms stops at the floor of 25.
INSTANTIATE_TEST_SUITE_P(
    Averages, FrameStepLengthTest,
    ::testing::Values(StepCase{"BelowTheFloor", 10, {25, 25, 25, 25}},
                      StepCase{"WellUnderTheStep", 27, {30, 30, 30, 30}},
                      StepCase{"OverTheStep", 40, {36, 39, 42, 42}},
                      StepCase{"AtTheStep", 33, {36, 36, 36, 36}},
                      StepCase{"JustUnderTheStep", 32, {33, 33, 33, 33}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameStepTest, TheAverageIsShownAsTheRenderTimeOfTheFollowingFrames) {
  drawMs = 27;
  DrawFrames(16);
  EXPECT_EQ(statistics.m_dwRenderTime, 33u) << "before the first 16 frames: the initial step";
  DrawFrames(1);
  EXPECT_EQ(statistics.m_dwRenderTime, 27u);
}

// Five steps are 165 ms. All five count in m_dwRenderTimes although one pass runs, and no
// remainder is left in m_dwError. The rate is 5000 / 165, which integer division makes 30.
TEST_F(FrameStepTest, ABacklogOfFiveStepsSkipsFourFramesAndDrawsOne) {
  Call();  // the first call only starts the clock
  clock.now += 5 * 33;
  Call();  // adds the five steps
  ASSERT_EQ(passes, 0);
  Call();
  EXPECT_EQ(passes, 1);
  EXPECT_EQ(statistics.m_dwRenderTimes, 5u);
  EXPECT_EQ(statistics.m_dwError, 0u);
  EXPECT_EQ(statistics.m_dwWholeFps, 5u * 1000 / 165);
}

// After 32 ms no step is complete, but the time is kept: one more millisecond makes 33 and a frame
// is drawn.
TEST_F(FrameStepTest, AFrameWaitsForAWholeStep) {
  Call();
  clock.now += 32;
  Call();
  Call();
  EXPECT_EQ(passes, 0);
  clock.now += 1;
  Call();
  Call();
  EXPECT_EQ(passes, 1);
  EXPECT_EQ(statistics.m_dwError, 0u);
}

// One frame of three passes satisfies DrawFrames(3), so m_dwRenderTimes stays at 1; one pass per
// frame would make it 3.
TEST_F(FrameStepTest, EveryPassOfAFrameRuns) {
  statistics.m_dwTimes = 3;
  DrawFrames(3);
  EXPECT_EQ(statistics.m_dwRenderTimes, 1u);
}

TEST_F(FrameStepTest, AnInactiveGameDrawsEvery101MsAndGetsItsStepBackWhenActive) {
  drawMs = 27;
  DrawFrames(16);
  ASSERT_EQ(statistics.m_dwTick, 30u);

  Call(false);
  EXPECT_EQ(statistics.m_dwTick, CFrameStep::kInactiveStep);
  // 1010 ms of inactive loop: ten frames at most.
  const int before = passes;
  // Drawing takes no time here, so only the loop itself moves the clock. Its last call sees 1009
  // ms, which holds nine whole steps, or ten when part of a step was already waiting.
  drawMs = 0;
  for (int i = 0; i < 1010; ++i) {
    Call(false);
    ++clock.now;
  }
  EXPECT_GE(passes - before, 9);
  EXPECT_LE(passes - before, 10);
  // Sixteen quick frames while inactive: the step is not adapted.
  drawMs = 5;
  DrawFrames(16, false);
  EXPECT_EQ(statistics.m_dwTick, CFrameStep::kInactiveStep);

  Call(true);
  EXPECT_EQ(statistics.m_dwTick, 30u);
}

// The updates at 0, 25, up to 1000 are 41, and the one that closes the window counts in it. The
// next window has 20 updates, from 1050 to 2000. Until a window closes, Update returns the
// previous result.
TEST(FpsCounterTest, CountsOverWindowsOfMoreThan999Ms) {
  CFpsCounter counter;
  float fps = 0;
  for (std::uint32_t t = 0; t < 1000; t += 25) fps = counter.Update(t);
  EXPECT_EQ(fps, 0.0f) << "no window has closed yet";
  EXPECT_FLOAT_EQ(counter.Update(1000), 41.0f);
  for (std::uint32_t t = 1050; t < 2000; t += 50) fps = counter.Update(t);
  EXPECT_FLOAT_EQ(fps, 41.0f);
  EXPECT_FLOAT_EQ(counter.Update(2000), 20.0f);
}

}  // namespace
