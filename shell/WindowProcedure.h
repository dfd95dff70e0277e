#pragma once

#include <atomic>
#include <cstdint>

#include "platform/Handles.h"

// 1 while the game window is active and not minimised. Read without a lock by the frame step
// and the cursor thread.
extern std::atomic<std::int32_t> g_bAppActive;

// The game window's procedure: every window message of the game window arrives here.
plat::LResult GameWindowProcedure(plat::WindowHandle window, std::uint32_t message,
                                  plat::WParam wParam, plat::LParam lParam);

