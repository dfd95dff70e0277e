/*
 * Turns irregular calls from the message loop into frames of an even length and measures them. Run
 * adds up the elapsed time, TakeFrame spends it one step at a time and runs the passes, and
 * AdaptStep fits the step to the measured duration. The step itself lives in the caller's
 * statistics as m_dwTick, so changing that field changes the pacing.
 */
#include "shell/FrameStep.h"

#include <algorithm>

#include "host/Global.h"
#include "platform/Clock.h"

float CFpsCounter::Update(std::uint32_t now) {
  if (!m_bStarted) {
    m_bStarted = true;
    m_dwWindowStart = now;
  }
  ++m_dwCount;
  const std::uint32_t elapsed = now - m_dwWindowStart;
  if (elapsed > 999) {
    // With a frame every 40 ms, a later window closes after 25 frames and 1000 ms, giving 25.0.
    // The closing frame is counted here and not again in the next window.
    m_fFps = static_cast<float>(m_dwCount) * 1000.0f / static_cast<float>(elapsed);
    m_dwWindowStart = now;
    m_dwCount = 0;
  }
  return m_fFps;
}

void CFrameStep::Run(CFrameStatistics& statistics, bool active,
                     const std::function<void()>& pass) {
  if (!m_bStarted) {
    m_bStarted = true;
    m_dwStartTime = m_Clock.Now();
    m_dwPreviousTime = m_dwStartTime;
    m_dwCurrentTime = m_dwStartTime;
    m_bActive = active;
    m_dwActiveStep = statistics.m_dwTick;
    m_dwLastAverage = statistics.m_dwTick;
  }
  m_dwCurrentTime = m_Clock.Now();

  if (active != m_bActive) {
    m_bActive = active;
    if (active) {
      statistics.m_dwTick = m_dwActiveStep;
    } else {
      // The adapted step is kept for the return to the active state, so it need not be learnt
      // again.
      m_dwActiveStep = statistics.m_dwTick;
      statistics.m_dwTick = kInactiveStep;
    }
  }

  // The test comes before this call's time is added, so that time counts from the next call on.
  if (m_dwAccumulator >= statistics.m_dwTick) TakeFrame(statistics, pass);

  m_dwAccumulator += m_dwCurrentTime - m_dwPreviousTime;
  m_dwPreviousTime = m_dwCurrentTime;
}

void CFrameStep::TakeFrame(CFrameStatistics& statistics, const std::function<void()>& pass) {
  const std::uint32_t step = statistics.m_dwTick;
  // A backlog of two steps or more is dropped: those frames are counted but not drawn.
  while (m_dwAccumulator >= 2 * step) {
    // With a step of 33 and 100 ms accumulated, two frames are skipped (67, then 34) and the third
    // is drawn, leaving 1 ms.
    m_dwAccumulator -= step;
    statistics.m_fFps = m_FpsCounter.Update(m_dwCurrentTime);
    ++statistics.m_dwRenderTimes;
  }
  m_dwAccumulator -= step;
  const std::uint32_t t0 = m_Clock.Now();

  const std::uint32_t sinceStart = m_dwCurrentTime - m_dwStartTime;
  statistics.m_dwError = m_dwAccumulator;
  statistics.m_dwRenderTime = m_dwLastAverage;
  ++statistics.m_dwRenderTimes;
  // 64-bit and at least 1 ms: long sessions and a clock wrapped round to the start time stay
  // sound.
  statistics.m_dwWholeFps = static_cast<std::uint32_t>(
      std::uint64_t{statistics.m_dwRenderTimes} * 1000 / std::max<std::uint32_t>(sinceStart, 1));
  statistics.m_fFps = m_FpsCounter.Update(m_dwCurrentTime);
  statistics.m_dwTime = sinceStart / 1000;

  for (std::uint32_t i = 0; i < statistics.m_dwTimes; ++i) pass();

  m_dwDurationSum += m_Clock.Now() - t0;
  if (++m_dwDurationCount == kAveragedFrames) {
    m_dwLastAverage = m_dwDurationSum / m_dwDurationCount;
    // The inactive step is fixed and must not follow the drawing time.
    if (statistics.m_dwTick != kInactiveStep) AdaptStep(statistics);
    m_dwDurationSum = 0;
    m_dwDurationCount = 0;
  }
}

// The gap between the two limits stops the step from swinging. At a step of 33, an average of 29
// or less shortens it to 30, 33 or more lengthens it to 36, and 30 to 32 leave it alone.
void CFrameStep::AdaptStep(CFrameStatistics& statistics) {
  const std::uint32_t average = m_dwLastAverage;
  std::uint32_t& step = statistics.m_dwTick;
  if (average < kMinimumStep) {
    step = kMinimumStep;
  } else if (step >= average + kStepIncrement + kStepIncrement / 2) {
    step = std::max(step - kStepIncrement, kMinimumStep);
  } else if (average > step - kStepIncrement / 2) {
    step += kStepIncrement;
  }
}

// The axis is looked up on each call, so the source follows it as it comes and goes.
std::uint32_t CTimerAxisClock::Now() {
  ITimerAxis* const axis = g.m_TimerAxisHelper.Get();
  return axis != nullptr ? axis->GetTime() : plat::TickCount();
}
