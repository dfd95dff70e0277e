#pragma once

#include <cstdint>

#include "interfaces/TimerAxis.h"

// Checks the timer axis against the tick count: a 3000 ms timer that fires more than 3299
// ticks after it was set means the axis's clock rate is off, and the rate is measured again.
class CTimerAxisTunner final : public ITimerHandler {
 public:
  void Start(ITimerAxis* axis);
  void OnTimer(std::uint32_t id) override;

 private:
  ITimerAxis* m_pAxis = nullptr;
  std::uint32_t m_dwStart = 0;
};
