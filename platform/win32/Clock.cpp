/*
 * Answers time queries and sleeps directly through Windows calls, keeping no state of its own.
 */
#include "platform/Clock.h"

#include "platform/win32/WindowsApi.h"

namespace plat {

// Wraps to 0 after about 49.7 days, so compare times by unsigned subtraction.
std::uint32_t TickCount() { return ::GetTickCount(); }

LocalTime CurrentLocalTime() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return LocalTime{now.wYear,   now.wMonth,  now.wDayOfWeek, now.wDay,
                   now.wHour,   now.wMinute, now.wSecond,    now.wMilliseconds};
}

void SleepMs(std::uint32_t milliseconds) { ::Sleep(milliseconds); }

// A difference of two counts divided by PerformanceFrequency gives seconds.
std::int64_t PerformanceCounter() {
  LARGE_INTEGER counter{};
  ::QueryPerformanceCounter(&counter);
  return counter.QuadPart;
}

std::int64_t PerformanceFrequency() {
  LARGE_INTEGER frequency{};
  ::QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

}  // namespace plat
