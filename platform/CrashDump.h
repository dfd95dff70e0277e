#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Api.h"

namespace plat {

// Size of a thread's registers as the dump format stores them (the x86-64 CONTEXT record).
inline constexpr std::size_t kThreadContextSize = 1232;

// The state of one thread at a fatal fault, or at the call site of a forced dump: what a
// minidump needs to show the thread, and what a crash report says about the fault.
struct CrashContext {
  // The thread's registers in the dump format's layout; first, so that the capture can
  // fill them before anything else moves.
  alignas(16) std::array<std::byte, kThreadContextSize> threadContext{};
  // The system's id of the thread.
  std::uint32_t threadId = 0;
  // The fatal signal here (the exception code on Windows).
  std::uint32_t exceptionCode = 0;
  // The name of the fault, such as "SIGSEGV".
  std::array<char, 16> exceptionName{};
  // The instruction at which the thread stopped.
  std::uint64_t exceptionAddress = 0;
  // The memory address a memory fault touched; 0 for other faults.
  std::uint64_t faultAddress = 0;
  // The file name of the module that holds exceptionAddress ("" when none does) and the
  // address's offset in it.
  std::array<char, 260> moduleName{};
  std::uint64_t moduleOffset = 0;
};

// Records the calling thread as if it had faulted with an access violation right after
// this call returns: a forced dump of a state that goes on running. The caller's frame
// must still be live when the dump is written.
PLATFORM_API void CaptureCrashContext(CrashContext& context);

// Writes a minidump of the running process for the thread and fault of the context: the
// system information, the thread with its registers and stack memory, the loaded modules
// and the exception record. Creates or replaces the file, never through a link planted at
// its name; false with LastError when it cannot be created. Safe to call at a fatal signal: it takes no locks and allocates
// nothing when the path is a plain file name.
PLATFORM_API bool WriteMinidumpFile(const char* path, const CrashContext& context);

// Writes a small file whole, with the same guarantees at a fatal signal as
// WriteMinidumpFile. False with LastError when it cannot be created or written.
PLATFORM_API bool WriteCrashFile(const char* path, std::string_view bytes);

// Called on the faulting thread at a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT); the process ends when it returns. A second fault meanwhile ends the process at
// once, and a fault on another thread waits for the first report to end the process.
using FatalSignalCallback = void (*)(const CrashContext& context);

// Catches the fatal signals from now on with the callback, replacing an earlier one; the
// calling thread gets an alternate signal stack so that a stack overflow is caught too.
PLATFORM_API void InstallFatalSignalHandler(FatalSignalCallback callback);
// Gives the fatal signals back to what handled them before; safe to repeat.
PLATFORM_API void RemoveFatalSignalHandler();

}  // namespace plat
