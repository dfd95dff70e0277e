#pragma once

#include "platform/Api.h"

namespace plat {

// The debugger output: one write of the text to standard error per call, converted from
// GBK to UTF-8 and otherwise unchanged (no line end is added).
PLATFORM_API void WriteDebugOutput(const char* gbkText);

}  // namespace plat
