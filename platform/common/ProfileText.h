#pragma once

#include <cstddef>
#include <string_view>

#include "platform/common/TextBytes.h"

// The text rules of private-profile files that both backends share: GBK names, what a write
// may not contain, and how a value reads as an integer.
namespace plat::profile_text {

using detail::IsGbkLead;
using detail::LowerAscii;

bool IsBlank(char c);
std::string_view Trim(std::string_view text);

// The position of the first byte c that is not the second byte of a Chinese character.
std::size_t FindGbk(std::string_view text, char c);

// A name or value that would change the file's structure when written as it is.
bool BreaksLine(std::string_view text);
bool IsWritableSection(std::string_view section);
bool IsWritableKey(std::string_view key);

// The value as the system's integer read takes it: blanks, a sign, decimal or 0x hex digits up
// to the first other character; an overlong number wraps as 32-bit arithmetic does.
int ParseProfileInt(std::string_view value);

}  // namespace plat::profile_text
