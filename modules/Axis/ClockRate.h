#pragma once

#include <cstdint>
#include <mutex>

#include "interfaces/TimerAxisAux.h"

// The auxiliary object of the Axis.dll stand-in: the processor's clock rate, measured.
//
// On x86 processors with a time-stamp counter the rate is the counter's ticks per second,
// counted against the platform's performance counter: at first use over the time since the
// library was loaded (at least 5 ms), at every Recalibrate over 5 ms from then. Elsewhere the
// performance counter itself is the axis's clock and its frequency is the rate.
class CClockRate final : public ITimerAxisAux {
 public:
  void Recalibrate() override;
  std::uint64_t GetClockRate() override;

 private:
  // sinceLoad: from the counters read when the library was loaded, else from now.
  std::uint64_t Measure(bool sinceLoad);

  std::mutex m_lock;
  std::uint64_t m_rate = 0;
};
