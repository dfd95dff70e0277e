#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Api.h"

namespace plat {

// The run-time switches that make a run scriptable (see the README's headless contract).
// VELMORA_HEADLESS=1: windows are off-screen and message boxes go to standard error.
PLATFORM_API bool IsHeadless();
// VELMORA_QUIT_AFTER_MS=<n>: the run ends through the quit message after n milliseconds.
PLATFORM_API std::optional<std::uint32_t> QuitAfterMs();

// Reads and sets environment variables of this process; a null value removes the variable.
PLATFORM_API std::optional<std::string> GetEnvironment(const char* name);
PLATFORM_API bool SetEnvironment(const char* name, const char* value);

}  // namespace plat
