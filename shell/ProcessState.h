#pragma once

#include <atomic>
#include <cstdint>

#include "platform/CriticalSection.h"
#include "platform/Handles.h"

// Process-wide state of the application shell.

// The executable's instance, kept by RunGame for loading the window's pictures.
extern plat::InstanceHandle g_hInstance;

// Keeps the cursor thread running; cleared once at shut-down while g_csCursor is held.
extern std::atomic<std::int32_t> g_bCursorThreadRun;

// Taken by the cursor thread around each pass and by the frame's present step.
extern plat::CriticalSection g_csCursor;
