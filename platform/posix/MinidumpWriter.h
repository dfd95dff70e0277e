#pragma once

#include "platform/CrashDump.h"

namespace plat::posix {

// Writes a minidump of the running process into the open file for the thread and fault of
// the context: system information, process id, the thread with its registers, stack and the
// code around the fault, the exception record and the loaded modules. Allocates nothing;
// false with errno set when a write failed.
bool WriteMinidump(int descriptor, const CrashContext& context);

}  // namespace plat::posix
