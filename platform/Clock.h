#pragma once

#include <cstdint>

#include "platform/Api.h"

namespace plat {

// Milliseconds since an arbitrary start, wrapping at 2^32 like the Windows tick count.
PLATFORM_API std::uint32_t TickCount();

struct LocalTime {
  std::uint16_t year;
  std::uint16_t month;      // 1..12
  std::uint16_t dayOfWeek;  // 0 = Sunday
  std::uint16_t day;
  std::uint16_t hour;
  std::uint16_t minute;
  std::uint16_t second;
  std::uint16_t milliseconds;
};
PLATFORM_API LocalTime CurrentLocalTime();

PLATFORM_API void SleepMs(std::uint32_t milliseconds);

// A high-resolution counter and its frequency in counts per second.
PLATFORM_API std::int64_t PerformanceCounter();
PLATFORM_API std::int64_t PerformanceFrequency();

}  // namespace plat
