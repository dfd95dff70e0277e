#pragma once

#include <cstdint>

// The timer-axis library's auxiliary object: the processor clock behind the timer axis.
// The library owns it; the host never releases it.
class ITimerAxisAux {
 public:
  // Measures the processor clock again.
  virtual void Recalibrate() = 0;
  // The processor clock rate in Hz.
  virtual std::uint64_t GetClockRate() = 0;

 protected:
  ~ITimerAxisAux() = default;
};

// "CreateAxisAux" of Axis.dll: version 1; the auxiliary object, or null.
using CreateAxisAuxFn = ITimerAxisAux* (*)(int version);
