/*
 * Trims, searches and checks profile text as views, without copying it. The writability tests
 * build on Trim, BreaksLine and FindGbk, while integer parsing walks the text on its own and
 * yields 0 when no digit is found.
 */
#include "platform/common/ProfileText.h"

#include <cstdint>

namespace plat::profile_text {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::size_t FindGbk(std::string_view text, char c) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == c) return i;
    // A trail byte can have the same value as an ASCII character, ']' (0x5D) for one, so the byte
    // after a lead is skipped unexamined.
    if (IsGbkLead(text[i])) ++i;
  }
  return std::string_view::npos;
}

bool BreaksLine(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

bool IsWritableSection(std::string_view section) {
  return !Trim(section).empty() && !BreaksLine(section) &&
         FindGbk(section, ']') == std::string_view::npos;
}

bool IsWritableKey(std::string_view key) {
  const std::string_view trimmed = Trim(key);
  // A plain find is enough for '=': its code 0x3D lies below 0x40, the lowest GBK trail byte.
  return !trimmed.empty() && trimmed.front() != '[' && !BreaksLine(key) &&
         key.find('=') == std::string_view::npos;
}

int ParseProfileInt(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  unsigned base = 10;
  // The prefix is looked for after the sign, so "-0x10" gives -16; "12abc" gives 12.
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // Unsigned arithmetic: an overlong number wraps instead of overflowing.
  std::uint32_t number = 0;
  for (const char c : text) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && LowerAscii(c) >= 'a' && LowerAscii(c) <= 'f') {
      digit = static_cast<unsigned>(LowerAscii(c) - 'a' + 10);
    } else {
      break;
    }
    number = number * base + digit;
  }
  // Subtracting from 0u negates modulo 2^32, which has no overflow; an unsigned 4294967295 becomes
  // -1 in the cast.
  return static_cast<int>(negative ? 0u - number : number);
}

}  // namespace plat::profile_text
