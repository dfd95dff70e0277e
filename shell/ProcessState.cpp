/*
 * Defines the shell's shared state; the cursor thread's flag starts set.
 */
#include "shell/ProcessState.h"

plat::InstanceHandle g_hInstance = nullptr;
std::atomic<std::int32_t> g_bCursorThreadRun{1};
plat::CriticalSection g_csCursor;
