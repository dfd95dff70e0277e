#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "platform/Api.h"
#include "platform/Sync.h"

namespace plat {

// A library's own worker thread, which its owner waits for when it goes. The wait ends once
// the body has returned and its captures are destroyed; what the thread runs after that lies
// in this platform library and needs nothing of the library that started it. That matters on
// Windows, where a library's static objects are destroyed while the system's loader lock is
// held: a thread cannot end until that lock is free, so waiting for the end of the thread
// itself would never return. While the process is ending (Windows has ended every other
// thread by then) there is nothing to wait for.
class PLATFORM_API WorkerThread {
 public:
  WorkerThread() = default;
  // Waits, as Join does.
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Runs the body on a new thread. False when a body was started before, the body is empty
  // or no thread could be started.
  bool Start(std::function<void()> body);
  // True from a successful Start until Join has returned.
  bool Started() const { return m_thread != nullptr; }
  // Waits until the body has returned and its captures are destroyed.
  void Join();

 private:
  // Signalled once the body and its captures are gone.
  SyncHandle m_thread = nullptr;
  // Set by the thread when its body has returned: the release and acquire on it order what
  // the body did before what the owner does after the wait, for the memory model and for
  // ThreadSanitizer, which does not see through the platform's waits.
  std::shared_ptr<std::atomic<bool>> m_bodyReturned;
};

}  // namespace plat
