#include "thread/ThreadRoute.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "diag/TraceLine.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"

namespace {

// Control bits, set by the owner and cleared by the thread when it has acted on them.
namespace ctrl_bit {
constexpr std::uint32_t Stop = 1;
constexpr std::uint32_t HandlesChanged = 2;
constexpr std::uint32_t TimersChanged = 4;
}  // namespace ctrl_bit

// Exit codes of the route's thread.
namespace route_exit {
constexpr std::uint32_t Stopped = 0;
constexpr std::uint32_t WaitFailed = 1;
constexpr std::uint32_t UnexpectedWait = 2;
constexpr std::uint32_t Killed = static_cast<std::uint32_t>(-3);
}  // namespace route_exit

// How long a registration waits for the thread to take it, and Release for the thread to end.
constexpr std::uint32_t kAcknowledgeTimeoutMs = 3000;
constexpr std::uint32_t kReleaseTimeoutMs = 3000;

// Tick counts wrap, so times are compared by their distance.
bool IsInFuture(std::uint32_t due, std::uint32_t now) {
  const std::uint32_t distance = due - now;
  return distance != 0 && distance < 0x7FFFFFFF;
}

bool IsLater(std::uint32_t due, std::uint32_t than) {
  return static_cast<std::int32_t>(due - than) > 0;
}

}  // namespace

int CreateThreadRoute(ITrace* trace, IThreadRoute** route) {
  g_TraceHelper.Attach(trace);
  if (route == nullptr) return 0;
  auto created = std::make_shared<CThreadRoute>(CThreadRoute::ConstructionKey{});
  // A route without its control event could never steer its thread.
  if (created->m_ctrlEvent == nullptr) return 0;
  created->m_self = created;
  *route = created.get();
  return 1;
}

CThreadRoute::CThreadRoute(ConstructionKey) : m_ctrlEvent(plat::CreateSyncEvent(false, false)) {
  m_handles[0] = m_ctrlEvent;
}

int CThreadRoute::Start() {
  if (m_running) return 1;
  // The handle of a thread that ended by itself (its wait failed) is still open.
  if (m_thread != nullptr) plat::CloseSyncHandle(m_thread);
  m_thread = nullptr;
  // Set before the thread exists, so that a thread whose first wait fails leaves it cleared.
  {
    std::lock_guard lock(m_handleLock);
    m_running = 1;
  }
  std::uint32_t threadId = 0;
  const plat::SyncHandle thread =
      plat::CreateWaitableThread([self = m_self] { return self->Run(); }, &threadId);
  if (thread == nullptr) {
    m_running = 0;
    return 0;
  }
  m_thread = thread;
  m_suspended = 0;
  m_threadId = threadId;
  return 1;
}

int CThreadRoute::Stop(std::uint32_t timeoutMs) {
  if (!m_running) return 1;
  // A suspended thread cannot acknowledge.
  Resume();
  TriggerCtrlEvent(ctrl_bit::Stop, timeoutMs);
  if (m_running) {
    TraceWarning("Warn : ThreadRoute::Stop : It can not be automaticly exit.Kill the thread\n");
    // Under the handle lock, so that the thread either finishes what it does under that lock
    // first or sees that it has been given up before it acts on the control bits.
    std::lock_guard lock(m_handleLock);
    plat::EndThreadByForce(m_thread, route_exit::Killed);
    m_running = 0;
  }
  {
    std::lock_guard lock(m_handleLock);
    m_ctrlBits = 0;
  }
  m_threadId = 0;
  plat::CloseSyncHandle(m_thread);
  m_thread = nullptr;
  m_suspended = 1;
  return 1;
}

int CThreadRoute::IsRunning() { return m_running; }

int CThreadRoute::AddEvent(IHandleSink* sink, std::uint32_t* id) {
  if (sink == nullptr) return 0;
  return AddRegistration(nullptr, sink, true, id);
}

int CThreadRoute::AddHandle(plat::SyncHandle handle, IHandleSink* sink, std::uint32_t* id) {
  if (handle == nullptr || sink == nullptr) return 0;
  return AddRegistration(handle, sink, false, id);
}

int CThreadRoute::AddRegistration(plat::SyncHandle handle, IHandleSink* sink, bool ownEvent,
                                  std::uint32_t* id) {
  std::uint32_t newId = 0;
  {
    std::lock_guard lock(m_handleLock);
    if (m_handleCount >= kMaximumRegistered) return 0;
    if (ownEvent) {
      handle = plat::CreateSyncEvent(false, false);
      if (handle == nullptr) return 0;
    }
    newId = ++m_lastId;
    m_handles[m_handleCount + 1] = handle;
    m_registrations[m_handleCount] = {newId, sink, ownEvent ? handle : nullptr};
    ++m_handleCount;
    if (id != nullptr) *id = newId;
  }
  if (TriggerCtrlEvent(ctrl_bit::HandlesChanged, kAcknowledgeTimeoutMs)) return 1;
  RemoveHandle(newId);
  return 0;
}

plat::SyncHandle CThreadRoute::GetEventHandle(std::uint32_t id) {
  std::lock_guard lock(m_handleLock);
  for (std::uint32_t i = 0; i < m_handleCount; ++i) {
    if (m_registrations[i].id == id) return m_handles[i + 1];
  }
  return nullptr;
}

int CThreadRoute::RemoveHandle(std::uint32_t id) {
  {
    std::lock_guard lock(m_handleLock);
    const auto end = m_registrations.begin() + m_handleCount;
    const auto found = std::find_if(m_registrations.begin(), end,
                                    [id](const Registration& r) { return r.id == id; });
    if (found == end) return 0;
    const Registration removed = *found;
    // Out of the table before the sink hears of it, so that a sink removing again finds
    // nothing.
    const auto index = static_cast<std::uint32_t>(found - m_registrations.begin());
    std::move(found + 1, end, found);
    std::move(m_handles.begin() + index + 2, m_handles.begin() + m_handleCount + 1,
              m_handles.begin() + index + 1);
    --m_handleCount;
    m_registrations[m_handleCount] = {};
    m_handles[m_handleCount + 1] = nullptr;
    removed.sink->OnRemoved(id);
    // Announced before the handle is closed: a wait that meets the closed handle must find
    // the change pending, or it takes the failure for the route's end.
    if (m_running) m_ctrlBits |= ctrl_bit::HandlesChanged;
    if (removed.ownEvent != nullptr) plat::CloseSyncHandle(removed.ownEvent);
  }
  return TriggerCtrlEvent(ctrl_bit::HandlesChanged, kAcknowledgeTimeoutMs);
}

int CThreadRoute::AddTimer(ITimerSink* sink, std::uint32_t id, std::uint32_t intervalMs,
                           std::uintptr_t userValue) {
  if (sink == nullptr) return 0;
  {
    std::lock_guard lock(m_timerLock);
    std::list<TimerEntry> added;
    added.push_back(
        {sink, id, intervalMs, userValue, intervalMs + plat::TickCount(), ++m_lastTimerSerial, 0});
    InsertTimer(added, added.begin());
  }
  if (m_running) {
    {
      std::lock_guard lock(m_handleLock);
      m_ctrlBits |= ctrl_bit::TimersChanged;
    }
    plat::SetSyncEvent(m_ctrlEvent);
  }
  return 1;
}

int CThreadRoute::RemoveTimer(ITimerSink* sink, std::uint32_t id) {
  std::lock_guard lock(m_timerLock);
  m_timers.remove_if([&](const TimerEntry& entry) { return entry.sink == sink && entry.id == id; });
  return 1;
}

void CThreadRoute::Release() {
  Stop(kReleaseTimeoutMs);
  Reset();
  {
    std::lock_guard lock(m_handleLock);
    plat::CloseSyncHandle(m_ctrlEvent);
    m_ctrlEvent = nullptr;
    m_handles[0] = nullptr;
  }
  {
    std::lock_guard lock(m_timerLock);
    m_timers.clear();
  }
  // The object goes with the last share: at once, or when a thread that was given up
  // leaves it.
  const auto owner = std::move(m_self);
}

plat::SyncHandle CThreadRoute::GetThreadHandle() { return m_thread; }

void CThreadRoute::Resume() {
  if (!m_suspended) return;
  m_suspended = 0;
  if (m_thread != nullptr) plat::ResumeWaitableThread(m_thread);
}

int CThreadRoute::Suspend() {
  if (m_suspended) return 1;
  m_suspended = 1;
  return m_thread != nullptr && plat::SuspendWaitableThread(m_thread) >= 0 ? 1 : 0;
}

int CThreadRoute::TriggerCtrlEvent(std::uint32_t bits, std::uint32_t timeoutMs) {
  if (!m_running) return 1;
  {
    std::lock_guard lock(m_handleLock);
    m_ctrlBits |= bits;
  }
  plat::SetSyncEvent(m_ctrlEvent);
  // Called from a sink on the route's own thread, which acts on the bits at its next wait:
  // waiting for it here could only run into the time-out.
  if (plat::CurrentThreadId() == m_threadId) return 1;
  plat::SleepMs(0);
  const std::uint32_t start = plat::TickCount();
  while (CtrlBitsPending(bits) && plat::TickCount() - start < timeoutMs) plat::SleepMs(1);
  if (CtrlBitsPending(bits)) {
    plat::WriteDebugOutput("Warn : CThreadRoute::TriggerCtrlEvent() : time out!\n");
    return 0;
  }
  return 1;
}

bool CThreadRoute::CtrlBitsPending(std::uint32_t bits) { return (m_ctrlBits & bits) != 0; }

void CThreadRoute::Reset() {
  std::lock_guard lock(m_handleLock);
  if (m_thread != nullptr) plat::CloseSyncHandle(m_thread);
  m_thread = nullptr;
  for (std::uint32_t i = 0; i < m_handleCount; ++i) {
    if (m_registrations[i].ownEvent != nullptr) plat::CloseSyncHandle(m_registrations[i].ownEvent);
    m_registrations[i] = {};
    m_handles[i + 1] = nullptr;
  }
  m_handleCount = 0;
}

void CThreadRoute::InsertTimer(std::list<TimerEntry>& from,
                               std::list<TimerEntry>::iterator entry) {
  // After every entry that is not due later: equal due times keep their order.
  const auto place = std::find_if(m_timers.begin(), m_timers.end(), [&](const TimerEntry& other) {
    return IsLater(other.due, entry->due);
  });
  m_timers.splice(place, from, entry);
}

std::uint32_t CThreadRoute::Run() {
  // Start keeps the id as well, but only once the thread may already be calling sinks.
  m_threadId = plat::CurrentThreadId();
  HandleSet set = CopyHandleSet();
  std::optional<std::uint32_t> waitTime = RunTimerPass();
  // Leaving the loop means the thread was given up: it ends without touching anything more.
  while (waitTime) {
    const std::uint32_t result =
        plat::WaitForMultiple(set.count + 1, set.handles.data(), *waitTime);
    if (plat::IsThreadEndedByForce()) break;

    if (result == plat::wait_result::Timeout) {
      waitTime = RunTimerPass();
      continue;
    }
    if (result == plat::wait_result::Object0) {
      bool timersChanged = false;
      {
        std::lock_guard lock(m_handleLock);
        if (plat::IsThreadEndedByForce()) break;
        if (m_ctrlBits & ctrl_bit::Stop) return EndRun(route_exit::Stopped);
        if (m_ctrlBits & ctrl_bit::HandlesChanged) {
          set = CopyHandleSet();
          m_ctrlBits &= ~ctrl_bit::HandlesChanged;
        }
        timersChanged = (m_ctrlBits & ctrl_bit::TimersChanged) != 0;
        m_ctrlBits &= ~ctrl_bit::TimersChanged;
      }
      if (timersChanged) {
        waitTime = RunTimerPass();
        if (!waitTime) break;
      }
    } else if (result - plat::wait_result::Object0 <= set.count) {
      const Registration& signalled = set.registrations[result - plat::wait_result::Object0 - 1];
      signalled.sink->OnSignaled(signalled.id);
      if (plat::IsThreadEndedByForce()) break;
    } else if (result == plat::wait_result::Failed && CtrlBitsPending(ctrl_bit::HandlesChanged)) {
      // RemoveHandle closed a handle of the old set before this thread took the new one.
      std::lock_guard lock(m_handleLock);
      set = CopyHandleSet();
      m_ctrlBits &= ~ctrl_bit::HandlesChanged;
    } else {
      return EndRun(result == plat::wait_result::Failed ? route_exit::WaitFailed
                                                        : route_exit::UnexpectedWait);
    }
    waitTime = NextWaitTime();
  }
  return route_exit::Killed;
}

CThreadRoute::HandleSet CThreadRoute::CopyHandleSet() {
  std::lock_guard lock(m_handleLock);
  HandleSet set;
  set.count = m_handleCount;
  set.handles = m_handles;
  set.registrations = m_registrations;
  return set;
}

std::optional<std::uint32_t> CThreadRoute::RunTimerPass() {
  std::lock_guard lock(m_timerLock);
  // Each entry runs at most once per pass: a timer that keeps asking for 0 ms runs again in
  // the next pass, after a look at the handles, instead of holding the thread for ever.
  const std::uint32_t pass = ++m_timerPass;
  auto entry = m_timers.begin();
  while (entry != m_timers.end()) {
    if (entry->lastPass == pass) {
      ++entry;
      continue;
    }
    if (IsInFuture(entry->due, plat::TickCount())) break;
    entry->lastPass = pass;
    const std::uint64_t serial = entry->serial;
    if (plat::IsThreadEndedByForce()) return std::nullopt;
    const std::int32_t next = entry->sink->OnTimer(entry->id, entry->userValue);
    if (plat::IsThreadEndedByForce()) return std::nullopt;
    // The sink may have added or removed timers, its own included.
    entry = std::find_if(m_timers.begin(), m_timers.end(),
                         [serial](const TimerEntry& e) { return e.serial == serial; });
    if (entry != m_timers.end()) {
      if (next == kEndTimer) {
        m_timers.erase(entry);
        if (m_timers.empty()) return plat::kInfinite;
      } else {
        entry->intervalMs = static_cast<std::uint32_t>(next);
        entry->due = entry->intervalMs + plat::TickCount();
        InsertTimer(m_timers, entry);
      }
    }
    entry = m_timers.begin();
  }
  if (m_timers.empty()) return plat::kInfinite;
  const std::uint32_t now = plat::TickCount();
  const std::uint32_t due = m_timers.front().due;
  return IsInFuture(due, now) ? due - now : 0;
}

std::optional<std::uint32_t> CThreadRoute::NextWaitTime() {
  std::lock_guard lock(m_timerLock);
  if (m_timers.empty()) return plat::kInfinite;
  const std::uint32_t now = plat::TickCount();
  const std::uint32_t due = m_timers.front().due;
  if (IsInFuture(due, now)) return due - now;
  return RunTimerPass();
}

std::uint32_t CThreadRoute::EndRun(std::uint32_t exitCode) {
  std::lock_guard lock(m_handleLock);
  // Running is cleared before the stop bit, so that whoever sees the bit gone sees it too.
  m_running = 0;
  m_ctrlBits &= ~ctrl_bit::Stop;
  return exitCode;
}
