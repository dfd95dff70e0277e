#pragma once

#include <cstdint>
#include <mutex>

#include "interfaces/TimerAxisAux.h"

// The auxiliary object of the Axis.dll stand-in: the processor's clock rate, measured.
//
// On x86 processors with a time-stamp counter the rate is the counter's ticks per second,
// counted against the platform's performance counter over about 5 ms at first use and at
// every Recalibrate. Elsewhere the performance counter itself is the axis's clock and its
// frequency is the rate.
class CClockRate final : public ITimerAxisAux {
 public:
  void Recalibrate() override;
  std::uint64_t GetClockRate() override;

 private:
  std::uint64_t Measure();

  std::mutex m_lock;
  std::uint64_t m_rate = 0;
};
