#pragma once

#include <cstdint>

#include "platform/Handles.h"
#include "platform/Messages.h"

// The game window's skinned frame: what the window procedure does with the frame's messages.

// Minimum, maximum and maximised size are all the window's fixed size.
void FillGameWindowSizeLimits(plat::MinMaxInfo& info);
// NcCalcSize: the client area is what the skin leaves inside the window.
plat::LResult OnGameWindowCalcSize(plat::WindowHandle window, plat::WParam wParam,
                                   plat::LParam lParam);
// NcHitTest: the whole frame is caption, so that any frame pixel drags the window.
plat::LResult OnGameWindowHitTest(plat::WindowHandle window, plat::WParam wParam,
                                  plat::LParam lParam);
// NcPaint: the skin and the caption buttons.
plat::LResult OnGameWindowFramePaint(plat::WindowHandle window);
// NcLButtonDown: a caption button may go down; then the default handling.
plat::LResult OnGameWindowFrameButtonDown(plat::WindowHandle window, plat::WParam wParam,
                                          plat::LParam lParam);
// MouseMove and LButtonUp (client coordinates in lParam): the caption buttons follow the mouse
// and are clicked when the button goes up.
void OnGameWindowMouseMove(plat::WindowHandle window, plat::LParam lParam);
void OnGameWindowButtonUp(plat::WindowHandle window, plat::LParam lParam);
