#pragma once

#include <functional>

#include "platform/Api.h"

namespace plat {

namespace thread_priority {
inline constexpr int Normal = 0;
inline constexpr int TimeCritical = 15;
}  // namespace thread_priority

// Starts a thread that nobody waits for; the priority is applied where the system allows it
// (otherwise the thread runs at normal priority; on Linux as a nice value, TimeCritical the
// strongest). False when no thread could be started.
PLATFORM_API bool StartDetachedThread(std::function<void()> body, int priority);

}  // namespace plat
