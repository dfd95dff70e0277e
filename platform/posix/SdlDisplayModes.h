#pragma once

#include <optional>
#include <vector>

#include "platform/SystemInfo.h"

namespace plat::posix {

// The modes of the first display as SDL lists them, and the one the desktop uses; the bit
// count as Windows tells it (32 for pixels with a padding byte).
std::vector<DisplayMode> SdlDisplayModes();
std::optional<DisplayMode> SdlDesktopMode();

}  // namespace plat::posix
