#include "modules/Axis/ClockRate.h"

#include <type_traits>

#include "interfaces/ModuleExport.h"
#include "interfaces/TimerAxis.h"
#include "platform/Clock.h"
#include "platform/SystemInfo.h"

namespace {

#if defined(__i386__) || defined(__x86_64__)
// Long enough for the rate to the MHz (the reads are paired to well under a microsecond),
// short because the first use lies on the game's start-up path (the system report).
constexpr std::int64_t kMeasureMs = 5;
constexpr std::uint32_t kTimeStampCounterFeature = 1u << 4;  // EDX bit 4 of leaf 1

bool HasTimeStampCounter() {
  plat::CpuIdentification cpu;
  return plat::QueryCpuIdentification(cpu) && (cpu.features & kTimeStampCounterFeature) != 0;
}

// The two counters read as close together as possible: of a few tries the one whose
// time-stamp reads lie closest around the performance-counter read, so that a thread switch
// between the reads does not spoil the measurement.
struct CounterPair {
  std::uint64_t stamps;
  std::int64_t performance;
};

CounterPair ReadCounters() {
  CounterPair best{};
  std::uint64_t bestSpread = ~std::uint64_t{0};
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::uint64_t before = __builtin_ia32_rdtsc();
    const std::int64_t performance = plat::PerformanceCounter();
    const std::uint64_t after = __builtin_ia32_rdtsc();
    if (after - before < bestSpread) {
      bestSpread = after - before;
      best = {before + (after - before) / 2, performance};
    }
  }
  return best;
}

// Taken when the library is loaded, early in the game's start (the timer axis is made
// first), so that the first measurement, asked for well after by the system report, needs
// no wait of its own.
const CounterPair g_loadCounters = ReadCounters();

// The rate over the time since start, at least kMeasureMs: only what is missing is slept.
std::uint64_t MeasureTimeStampRate(const CounterPair& start) {
  const std::int64_t frequency = plat::PerformanceFrequency();
  const std::int64_t needed = frequency * kMeasureMs / 1000;
  CounterPair end = ReadCounters();
  if (const std::int64_t missing = needed - (end.performance - start.performance); missing > 0) {
    plat::SleepMs(static_cast<std::uint32_t>((missing * 1000 + frequency - 1) / frequency));
    end = ReadCounters();
  }
  // A sleep may end early; the interval must be long enough to be worth dividing by.
  while (end.performance - start.performance < needed) {
    plat::SleepMs(1);
    end = ReadCounters();
  }
  const double seconds =
      static_cast<double>(end.performance - start.performance) / static_cast<double>(frequency);
  return static_cast<std::uint64_t>(static_cast<double>(end.stamps - start.stamps) / seconds);
}
#endif

}  // namespace

std::uint64_t CClockRate::Measure(bool sinceLoad) {
#if defined(__i386__) || defined(__x86_64__)
  if (HasTimeStampCounter()) {
    return MeasureTimeStampRate(sinceLoad ? g_loadCounters : ReadCounters());
  }
#endif
  return static_cast<std::uint64_t>(plat::PerformanceFrequency());
}

void CClockRate::Recalibrate() {
  const std::lock_guard lock(m_lock);
  m_rate = Measure(false);
}

std::uint64_t CClockRate::GetClockRate() {
  const std::lock_guard lock(m_lock);
  if (m_rate == 0) m_rate = Measure(true);
  return m_rate;
}

// One object for the whole process; the library owns it and nobody releases it.
MODULE_EXPORT ITimerAxisAux* CreateAxisAux(int version) {
  static CClockRate clockRate;
  return version == kTimerAxisVersion ? &clockRate : nullptr;
}

static_assert(std::is_same_v<decltype(&CreateAxisAux), CreateAxisAuxFn>);
