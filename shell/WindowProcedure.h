#pragma once

#include <cstdint>

#include "platform/Handles.h"

// The game window's procedure: every window message of the game window arrives here.
plat::LResult GameWindowProcedure(plat::WindowHandle window, std::uint32_t message,
                                  plat::WParam wParam, plat::LParam lParam);
