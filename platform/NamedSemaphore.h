#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Api.h"

namespace plat {

// A counting semaphore shared by every process that opens the same name. As on Windows, the
// count lives only while some process has the semaphore open: the first process to open a
// name that nobody holds starts again from the initial count, so counts taken by processes
// that died are not lost for good.
class PLATFORM_API NamedSemaphore {
 public:
  // Opens the semaphore or creates it with the initial count; check IsOpen.
  NamedSemaphore(const std::string& name, std::int32_t initialCount, std::int32_t maximumCount);
  ~NamedSemaphore();
  NamedSemaphore(const NamedSemaphore&) = delete;
  NamedSemaphore& operator=(const NamedSemaphore&) = delete;

  bool IsOpen() const;
  // Takes one count without waiting; false when none is free.
  bool TryAcquire();
  // Gives counts back; false with LastError TooManyPosts when that would pass the maximum.
  bool Release(std::int32_t count = 1);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace plat
