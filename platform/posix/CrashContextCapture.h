#pragma once

#include <signal.h>
#include <ucontext.h>

#include "platform/CrashDump.h"

namespace plat::posix {

// Fills the context from what the kernel saved of the faulting thread at a fatal signal:
// its registers, the fault and the module it stopped in. Safe at a fatal signal.
void FillCrashContextFromSignal(int signalNumber, const siginfo_t* info,
                                const ucontext_t* machine, CrashContext& context);

}  // namespace plat::posix
