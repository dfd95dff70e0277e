#pragma once

#include <cstdint>
#include <functional>

// The frame loop's tick source in milliseconds (the timer axis's clock in the game).
class IFrameClock {
 public:
  virtual std::uint32_t Now() = 0;

 protected:
  ~IFrameClock() = default;
};

// What the frame loop measures, as the statistics panel shows it.
struct CFrameStatistics {
  std::uint32_t m_dwTick = 33;       // milliseconds per frame
  std::uint32_t m_dwTimes = 1;       // check-and-draw passes per frame
  std::uint32_t m_dwError = 0;       // accumulator left after the last frame was taken
  std::uint32_t m_dwRenderTime = 0;  // average duration of the last 16 frames
  std::uint32_t m_dwOnCheckTime = 0;
  float m_fUpdateToScreenTime = 0.0f;
  std::uint32_t m_dwRenderTimes = 0;  // frames taken or skipped since start
  std::uint32_t m_dwWholeFps = 0;
  float m_fFps = 0.0f;
  std::uint32_t m_dwTime = 0;  // seconds since the first frame call
  const char* m_szPlayerState = nullptr;
};

// Frames per second, measured over windows of a little more than one second.
class CFpsCounter {
 public:
  // Counts one frame at the time given; the rate of the last closed window (0 before the
  // first one closes).
  float Update(std::uint32_t now);

 private:
  bool m_bStarted = false;
  std::uint32_t m_dwWindowStart = 0;
  std::uint32_t m_dwCount = 0;
  float m_fFps = 0.0f;
};

// The pacing of the frame loop: elapsed time accumulates, and whenever one step length has
// accumulated one frame is taken (frames beyond two steps of backlog are skipped). The step
// length follows the measured drawing time and is 101 ms while the game is inactive.
class CFrameStep {
 public:
  static constexpr std::uint32_t kInactiveStep = 101;
  static constexpr std::uint32_t kMinimumStep = 25;
  static constexpr std::uint32_t kStepIncrement = 3;
  static constexpr std::uint32_t kAveragedFrames = 16;

  explicit CFrameStep(IFrameClock& clock) : m_Clock(clock) {}

  // One call from the message loop. pass runs once per pass of a frame that is taken.
  void Run(CFrameStatistics& statistics, bool active, const std::function<void()>& pass);

 private:
  void TakeFrame(CFrameStatistics& statistics, const std::function<void()>& pass);
  void AdaptStep(CFrameStatistics& statistics);

  IFrameClock& m_Clock;
  CFpsCounter m_FpsCounter;
  bool m_bStarted = false;
  std::uint32_t m_dwStartTime = 0;
  std::uint32_t m_dwPreviousTime = 0;
  std::uint32_t m_dwCurrentTime = 0;
  std::uint32_t m_dwAccumulator = 0;
  bool m_bActive = false;
  std::uint32_t m_dwActiveStep = 0;  // the step length to restore when the game is active again
  std::uint32_t m_dwLastAverage = 0;
  std::uint32_t m_dwDurationSum = 0;
  std::uint32_t m_dwDurationCount = 0;
};

// The game's tick source: the timer axis's clock, or the tick count while there is no axis.
class CTimerAxisClock final : public IFrameClock {
 public:
  std::uint32_t Now() override;
};
