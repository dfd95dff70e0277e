#pragma once

#include <cstddef>
#include <string_view>

namespace plat::detail {

// The length of the well-formed UTF-8 character at the start of a text that is not empty,
// 0 when it is not one: a stray or missing continuation byte, an overlong form, a surrogate
// or a value past U+10FFFF.
std::size_t Utf8CharacterLength(std::string_view text);

}  // namespace plat::detail
