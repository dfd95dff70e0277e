#include "modules/Axis/TimerAxis.h"

#include <type_traits>

#include "interfaces/ModuleExport.h"
#include "platform/Clock.h"

std::uint64_t CTimerAxis::Now() {
  const auto counter = static_cast<std::uint64_t>(plat::PerformanceCounter());
  const auto frequency = static_cast<std::uint64_t>(plat::PerformanceFrequency());
  // Split so that counter * 1000 cannot overflow on a machine that has run for months.
  return counter / frequency * 1000 + counter % frequency * 1000 / frequency;
}

void CTimerAxis::Schedule(const Timer& timer, std::uint64_t due) {
  const Slot slot{due, m_nextSequence++};
  m_schedule.emplace(slot, timer);
  m_slots[{timer.id, timer.handler}] = slot;
}

void CTimerAxis::FireTimers() {
  const std::uint64_t now = Now();
  // Timers scheduled from here on (by the handlers, or rescheduled below) wait for the next
  // call, so an interval of 0 fires once per call instead of forever.
  const std::uint64_t firstNewSequence = m_nextSequence;
  while (!m_schedule.empty()) {
    const auto earliest = m_schedule.begin();
    const auto [due, sequence] = earliest->first;
    if (due > now || sequence >= firstNewSequence) break;
    const Timer timer = earliest->second;
    m_schedule.erase(earliest);
    // Rescheduled before the call, so that the handler may kill or reset its own timer.
    const std::uint64_t next = due + timer.intervalMs;
    Schedule(timer, next > now ? next : now + timer.intervalMs);
    timer.handler->OnTimer(timer.id);
  }
}

bool CTimerAxis::SetTimer(std::uint32_t id, ITimerHandler* handler, std::uint32_t intervalMs,
                          const char*) {
  if (handler == nullptr) return false;
  KillTimer(id, handler);
  Schedule(Timer{id, handler, intervalMs}, Now() + intervalMs);
  return true;
}

void CTimerAxis::KillTimer(std::uint32_t id, ITimerHandler* handler) {
  const auto found = m_slots.find({id, handler});
  if (found == m_slots.end()) return;
  m_schedule.erase(found->second);
  m_slots.erase(found);
}

std::uint32_t CTimerAxis::GetTime() { return static_cast<std::uint32_t>(Now()); }

void CTimerAxis::Release() { delete this; }

MODULE_EXPORT ITimerAxis* CreateAxis(int version) {
  return version == kTimerAxisVersion ? new CTimerAxis() : nullptr;
}

static_assert(std::is_same_v<decltype(&CreateAxis), CreateAxisFn>);
