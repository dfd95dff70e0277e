#pragma once

#include <cstdint>

// What a timer calls when it fires.
class ITimerHandler {
 public:
  // The timer with this id, set with this handler, is due.
  virtual void OnTimer(std::uint32_t id) = 0;

 protected:
  ~ITimerHandler() = default;
};

// The timer axis of Axis.dll: periodic timers on the axis's own millisecond clock, fired
// from the caller's thread by FireTimers only. A timer is named by its id together with its
// handler; the same id may serve several handlers.
class ITimerAxis {
 public:
  // Fires every timer that is due, earliest due first, timers due at the same time in the
  // order they were set. Each timer fires at most once per call; a handler may set and kill
  // timers, its own included, while it is being fired.
  virtual void FireTimers() = 0;
  // Sets (or resets) a periodic timer, first due one interval from now; the name labels it
  // for diagnostics. False for a null handler.
  virtual bool SetTimer(std::uint32_t id, ITimerHandler* handler, std::uint32_t intervalMs,
                        const char* name) = 0;
  // Removes the timer; nothing happens when it is not set.
  virtual void KillTimer(std::uint32_t id, ITimerHandler* handler) = 0;
  // The axis's clock in milliseconds; never goes back (wraps at 2^32).
  virtual std::uint32_t GetTime() = 0;
  virtual void Release() = 0;

 protected:
  ~ITimerAxis() = default;
};

inline constexpr int kTimerAxisVersion = 1;

// "CreateAxis": version; the timer axis, or null.
using CreateAxisFn = ITimerAxis* (*)(int version);
