#pragma once

#include <cstdint>

#include "platform/win32/WindowsApi.h"

namespace plat::win32 {

// The icon resource (res/icon_<id>.bmp) as a new icon of the picture's size, or null (last
// error set).
HICON LoadIconResource(std::uint32_t id);

}  // namespace plat::win32
