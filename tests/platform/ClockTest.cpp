#include <chrono>
#include <cstdint>
#include <ctime>

#include <gtest/gtest.h>

#include "platform/Clock.h"

namespace {

TEST(ClockTest, CountersAdvanceAtLeastAsLongAsASleep) {
  const std::uint32_t tickBefore = plat::TickCount();
  const std::int64_t counterBefore = plat::PerformanceCounter();
  plat::SleepMs(30);
  const std::uint32_t ticks = plat::TickCount() - tickBefore;
  const std::int64_t counts = plat::PerformanceCounter() - counterBefore;
#if defined(_WIN32)
  // The system's tick advances in steps of its timer (10 to 16 ms): a sleep may end before
  // the step that completes it is counted.
  constexpr std::uint32_t kTickStepMs = 16;
#else
  constexpr std::uint32_t kTickStepMs = 0;
#endif
  EXPECT_GE(ticks + kTickStepMs, 30u);
  EXPECT_GE(counts * 1000 / plat::PerformanceFrequency(), 30);
}

TEST(ClockTest, LocalTimeIsTheCalendarsLocalTime) {
  // Retried when a second boundary falls between the readings.
  for (int attempt = 0; attempt < 10; ++attempt) {
    using std::chrono::system_clock;
    const std::time_t before = system_clock::to_time_t(system_clock::now());
    const plat::LocalTime now = plat::CurrentLocalTime();
    if (system_clock::to_time_t(system_clock::now()) != before) continue;
    const std::tm expected = *std::localtime(&before);
    EXPECT_EQ(now.year, expected.tm_year + 1900);
    EXPECT_EQ(now.month, expected.tm_mon + 1);
    EXPECT_EQ(now.day, expected.tm_mday);
    EXPECT_EQ(now.dayOfWeek, expected.tm_wday);
    EXPECT_EQ(now.hour, expected.tm_hour);
    EXPECT_EQ(now.minute, expected.tm_min);
    EXPECT_EQ(now.second, expected.tm_sec);
    EXPECT_LT(now.milliseconds, 1000);
    return;
  }
  FAIL() << "no two readings within one second";
}

}  // namespace
