#pragma once

#include <cstdint>
#include <functional>

#include "platform/Api.h"

namespace plat {

// Waitable objects in the shape of their Windows counterparts: events and threads, reached
// through handles that one wait can watch together. A handle value is never handed out
// twice, so a closed handle stays invalid instead of naming some later object. Closing a
// handle that another thread is waiting on is safe: that wait keeps the object until it
// returns.
struct SyncObject;
using SyncHandle = SyncObject*;

inline constexpr std::uint32_t kInfinite = 0xFFFFFFFF;
// The most handles one wait watches.
inline constexpr std::uint32_t kMaximumWaitObjects = 64;

// Results of the waits, with the Windows values.
namespace wait_result {
inline constexpr std::uint32_t Object0 = 0x000;  // + the index of the signalled handle
inline constexpr std::uint32_t Timeout = 0x102;
inline constexpr std::uint32_t Failed = 0xFFFFFFFF;
}  // namespace wait_result

// The exit code of a thread that has not ended yet.
inline constexpr std::uint32_t kStillActive = 259;

// The failure code of a wait on a thread ended by force (Windows' "operation aborted").
inline constexpr std::uint32_t kOperationAbortedError = 995;

// An event. A manual-reset event stays signalled until it is reset and releases every
// waiter; an auto-reset event releases one waiter, whose wait takes the signal with it.
// Null with LastError on failure.
PLATFORM_API SyncHandle CreateSyncEvent(bool manualReset, bool initiallySignalled);
PLATFORM_API bool SetSyncEvent(SyncHandle event);
PLATFORM_API bool ResetSyncEvent(SyncHandle event);

// Starts a thread that runs at once; its handle becomes signalled when the body returns,
// with the body's result as exit code. The thread's id is written to threadId when that is
// not null. Null with LastError when no thread could be started. Closing the handle neither
// waits for nor ends the thread.
PLATFORM_API SyncHandle CreateWaitableThread(std::function<std::uint32_t()> body,
                                             std::uint32_t* threadId);

// Suspension is kept as a count, as on Windows, but a thread cannot be stopped safely at an
// arbitrary point here: a suspended thread stops at its next wait through this platform and
// does not return from it (nor take any signal) until it is resumed. Both return the count
// before the call, or -1 (LastError set) for a handle that is not a thread.
PLATFORM_API std::int32_t SuspendWaitableThread(SyncHandle thread);
PLATFORM_API std::int32_t ResumeWaitableThread(SyncHandle thread);

// The last resort for a thread that does not end when asked. Nothing can end a thread from
// outside without leaving its locks and objects broken (pthread_cancel unwinds C++ frames
// in ways they cannot survive), so the thread is given up instead: from the caller's view it
// has ended at once (its handle is signalled with the exit code, and waits on it return),
// while the thread itself goes on with whatever it was doing until it next reaches this
// platform. There its waits fail at once and IsThreadEndedByForce answers true, so the code
// it runs can leave without touching anything more; its owner must keep alive what that code
// still uses on the way out. False (AccessDenied) when the thread has ended already.
PLATFORM_API bool EndThreadByForce(SyncHandle thread, std::uint32_t exitCode);

// True on a thread that EndThreadByForce has given up: it should leave at once.
PLATFORM_API bool IsThreadEndedByForce();

// kStillActive while the thread runs, then its exit code. False with LastError for a handle
// that is not a thread.
PLATFORM_API bool ThreadExitCode(SyncHandle thread, std::uint32_t& exitCode);

// The calling thread's id; never 0.
PLATFORM_API std::uint32_t CurrentThreadId();

// Waits until any one of the handles is signalled (the lowest index wins when several are)
// or the time-out in milliseconds (kInfinite: none) has passed. Returns Object0 + index,
// Timeout, or Failed with LastError: InvalidParameter for no handles or more than
// kMaximumWaitObjects, InvalidHandle for a handle that is not open, kOperationAbortedError
// on a thread ended by force.
PLATFORM_API std::uint32_t WaitForMultiple(std::uint32_t count, const SyncHandle* handles,
                                           std::uint32_t timeoutMs);
PLATFORM_API std::uint32_t WaitForSingle(SyncHandle handle, std::uint32_t timeoutMs);

// False with LastError InvalidHandle when the handle is not open.
PLATFORM_API bool CloseSyncHandle(SyncHandle handle);

}  // namespace plat
