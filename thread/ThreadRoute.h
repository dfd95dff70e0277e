#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>

#include "interfaces/Trace.h"
#include "platform/CriticalSection.h"
#include "platform/Sync.h"

// Told about a handle registered with a thread route.
class IHandleSink {
 public:
  // The handle was signalled; called on the route's thread.
  virtual void OnSignaled(std::uint32_t id) = 0;
  // The registration has ended; called on the thread that removed it.
  virtual void OnRemoved(std::uint32_t id) = 0;

 protected:
  ~IHandleSink() = default;
};

// Told when a timer of a thread route falls due, on the route's thread.
class ITimerSink {
 public:
  // Returns the next interval in milliseconds, or kEndTimer to end the timer.
  virtual std::int32_t OnTimer(std::uint32_t id, std::uintptr_t userValue) = 0;

 protected:
  ~ITimerSink() = default;
};

inline constexpr std::int32_t kEndTimer = -1;

// A worker thread that waits on registered handles and timers and calls their sinks. The
// owner steers it through control bits that the thread acknowledges.
class IThreadRoute {
 public:
  // 1, or 0 when the thread cannot be created.
  virtual int Start() = 0;
  // Asks the thread to end and waits up to the time-out for it; a thread that does not end
  // is given up with a trace warning. Always 1.
  virtual int Stop(std::uint32_t timeoutMs) = 0;
  virtual int IsRunning() = 0;
  // Registers an auto-reset event of the route's own; 1 with its id, 0 when 63 handles are
  // registered already or the thread does not take the change.
  virtual int AddEvent(IHandleSink* sink, std::uint32_t* id) = 0;
  // The same with the caller's handle, which the caller keeps open until it is removed.
  virtual int AddHandle(plat::SyncHandle handle, IHandleSink* sink, std::uint32_t* id) = 0;
  virtual plat::SyncHandle GetEventHandle(std::uint32_t id) = 0;
  // 1 when the id was registered and the thread took the change.
  virtual int RemoveHandle(std::uint32_t id) = 0;
  // The timer falls due after the interval; 0 for a null sink.
  virtual int AddTimer(ITimerSink* sink, std::uint32_t id, std::uint32_t intervalMs,
                       std::uintptr_t userValue) = 0;
  // Removes every timer of the sink with the id. Its sink is not called again once this
  // returns.
  virtual int RemoveTimer(ITimerSink* sink, std::uint32_t id) = 0;
  // Stops with 3000 ms and destroys the route.
  virtual void Release() = 0;
  virtual plat::SyncHandle GetThreadHandle() = 0;
  virtual void Resume() = 0;
  // 1 when the route is suspended afterwards. A suspended thread calls no sink (one in
  // progress finishes) until it is resumed.
  virtual int Suspend() = 0;

 protected:
  ~IThreadRoute() = default;
};

// Attaches the trace object (which may be null) to g_TraceHelper unless that holds one
// already, then creates a route whose thread waits for Start. 0 for a null out pointer.
int CreateThreadRoute(ITrace* trace, IThreadRoute** route);

class CThreadRoute final : public IThreadRoute {
  // Only CreateThreadRoute makes routes: the route's thread shares the object's ownership.
  struct ConstructionKey {
    explicit ConstructionKey() = default;
  };

 public:
  explicit CThreadRoute(ConstructionKey);
  ~CThreadRoute() = default;
  CThreadRoute(const CThreadRoute&) = delete;
  CThreadRoute& operator=(const CThreadRoute&) = delete;

  int Start() override;
  int Stop(std::uint32_t timeoutMs) override;
  int IsRunning() override;
  int AddEvent(IHandleSink* sink, std::uint32_t* id) override;
  int AddHandle(plat::SyncHandle handle, IHandleSink* sink, std::uint32_t* id) override;
  plat::SyncHandle GetEventHandle(std::uint32_t id) override;
  int RemoveHandle(std::uint32_t id) override;
  int AddTimer(ITimerSink* sink, std::uint32_t id, std::uint32_t intervalMs,
               std::uintptr_t userValue) override;
  int RemoveTimer(ITimerSink* sink, std::uint32_t id) override;
  void Release() override;
  plat::SyncHandle GetThreadHandle() override;
  void Resume() override;
  int Suspend() override;

 private:
  friend int CreateThreadRoute(ITrace* trace, IThreadRoute** route);

  // One wait watches the control event and at most 63 registered handles.
  static constexpr std::uint32_t kMaximumRegistered = plat::kMaximumWaitObjects - 1;

  struct Registration {
    std::uint32_t id = 0;
    IHandleSink* sink = nullptr;
    // The event the route created for AddEvent; null for AddHandle.
    plat::SyncHandle ownEvent = nullptr;
  };

  // The thread's own copy of the handle slots in use.
  struct HandleSet {
    std::uint32_t count = 0;
    std::array<plat::SyncHandle, plat::kMaximumWaitObjects> handles{};
    std::array<Registration, kMaximumRegistered> registrations{};
  };

  struct TimerEntry {
    ITimerSink* sink;
    std::uint32_t id;
    std::uint32_t intervalMs;
    std::uintptr_t userValue;
    std::uint32_t due;  // tick count
    // Tells entries apart while a sink changes the list during a pass.
    std::uint64_t serial;
    // The pass that last called the entry.
    std::uint32_t lastPass;
  };

  int AddRegistration(plat::SyncHandle handle, IHandleSink* sink, bool ownEvent,
                      std::uint32_t* id);
  int TriggerCtrlEvent(std::uint32_t bits, std::uint32_t timeoutMs);
  bool CtrlBitsPending(std::uint32_t bits);
  void Reset();
  void InsertTimer(std::list<TimerEntry>& from, std::list<TimerEntry>::iterator entry);

  // The thread.
  std::uint32_t Run();
  HandleSet CopyHandleSet();
  // The wait time until the next timer; nullopt when the thread was given up in a sink.
  std::optional<std::uint32_t> RunTimerPass();
  std::optional<std::uint32_t> NextWaitTime();
  std::uint32_t EndRun(std::uint32_t exitCode);

  std::uint32_t m_handleCount = 0;
  // Slot 0 is the control event; slots 1 to 63 the registered handles in order.
  std::array<plat::SyncHandle, plat::kMaximumWaitObjects> m_handles{};
  std::array<Registration, kMaximumRegistered> m_registrations{};
  std::atomic<std::uint32_t> m_ctrlBits{0};
  std::atomic<std::uint32_t> m_threadId{0};
  plat::SyncHandle m_thread = nullptr;
  std::atomic<std::int32_t> m_running{0};
  std::atomic<std::int32_t> m_suspended{1};
  plat::SyncHandle m_ctrlEvent = nullptr;
  std::uint32_t m_lastId = 0;
  std::list<TimerEntry> m_timers;
  plat::CriticalSection m_timerLock;
  plat::CriticalSection m_handleLock;

  std::uint64_t m_lastTimerSerial = 0;
  std::uint32_t m_timerPass = 0;
  // The owner's share, given up by Release. The thread holds another while it runs, so a
  // thread that ends late (or is given up) never runs on a destroyed route.
  std::shared_ptr<CThreadRoute> m_self;
};
