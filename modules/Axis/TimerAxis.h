#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "interfaces/TimerAxis.h"

// The timer axis of the Axis.dll stand-in.
//
// The clock is the platform's performance counter in whole milliseconds, kept in 64 bits
// inside so that due times never wrap; GetTime hands out the low 32 bits.
//
// A periodic timer that is late fires once, not once per missed interval: its next due
// time is one interval after the due time it fired for, or one interval from now when that
// has passed already. So a stalled frame loop does not cause a burst of catch-up calls.
class CTimerAxis final : public ITimerAxis {
 public:
  void FireTimers() override;
  bool SetTimer(std::uint32_t id, ITimerHandler* handler, std::uint32_t intervalMs,
                const char* name) override;
  void KillTimer(std::uint32_t id, ITimerHandler* handler) override;
  std::uint32_t GetTime() override;
  void Release() override;

 private:
  // Due time, then the order in which the timer was (re)scheduled: equal due times fire in
  // the order their timers were set.
  using Slot = std::pair<std::uint64_t, std::uint64_t>;
  using TimerKey = std::pair<std::uint32_t, ITimerHandler*>;
  struct Timer {
    std::uint32_t id;
    ITimerHandler* handler;
    std::uint32_t intervalMs;
  };

  static std::uint64_t Now();
  void Schedule(const Timer& timer, std::uint64_t due);

  std::map<Slot, Timer> m_schedule;
  std::map<TimerKey, Slot> m_slots;
  std::uint64_t m_nextSequence = 0;
};
