#pragma once

#include <string>
#include <string_view>

#include "platform/Api.h"

namespace plat {

// Conversions at the edges of the program. Bytes that are not valid in the source encoding
// become U+FFFD (UTF-8) or '?' (GBK); the conversion never fails.
PLATFORM_API std::string GbkToUtf8(std::string_view gbk);
PLATFORM_API std::string Utf8ToGbk(std::string_view utf8);

}  // namespace plat
