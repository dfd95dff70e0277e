#include "platform/Clock.h"

#include <time.h>

#include <cerrno>
#include <cstdint>
#include <thread>

namespace plat {

namespace {

std::int64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

std::uint32_t TickCount() {
  // The truncation gives the wrap at 2^32 that callers of the Windows tick count expect.
  return static_cast<std::uint32_t>(MonotonicNanoseconds() / 1'000'000);
}

LocalTime CurrentLocalTime() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  LocalTime result{};
  result.year = static_cast<std::uint16_t>(local.tm_year + 1900);
  result.month = static_cast<std::uint16_t>(local.tm_mon + 1);
  result.dayOfWeek = static_cast<std::uint16_t>(local.tm_wday);
  result.day = static_cast<std::uint16_t>(local.tm_mday);
  result.hour = static_cast<std::uint16_t>(local.tm_hour);
  result.minute = static_cast<std::uint16_t>(local.tm_min);
  // A leap second shows as 60 here; Windows never reports one.
  result.second = static_cast<std::uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  result.milliseconds = static_cast<std::uint16_t>(now.tv_nsec / 1'000'000);
  return result;
}

void SleepMs(std::uint32_t milliseconds) {
  if (milliseconds == 0) {
    // Sleep(0) gives up the rest of the time slice.
    std::this_thread::yield();
    return;
  }
  timespec remaining{static_cast<time_t>(milliseconds / 1000),
                     static_cast<long>(milliseconds % 1000) * 1'000'000};
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

std::int64_t PerformanceCounter() { return MonotonicNanoseconds(); }

std::int64_t PerformanceFrequency() { return 1'000'000'000; }

}  // namespace plat
