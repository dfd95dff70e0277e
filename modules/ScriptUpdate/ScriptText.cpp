/*
 * Checks GBK bytes for the script parsers and turns byte offsets into positions. FindGbkError
 * stops at the first byte that breaks the encoding and passes its offset to ErrorAt, which finds
 * the start of the line and takes the numbers from LineAt and ColumnAt.
 */
#include "modules/ScriptUpdate/ScriptText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

int LineAt(std::string_view bytes, std::size_t offset) {
  const auto end = bytes.begin() + static_cast<std::ptrdiff_t>(std::min(offset, bytes.size()));
  return 1 + static_cast<int>(std::count(bytes.begin(), end, '\n'));
}

int ColumnAt(std::string_view bytes, std::size_t lineStart, std::size_t offset) {
  offset = std::min(offset, bytes.size());
  int column = 1;
  // For the bytes 0x81 0x40 'a' and offset 2, the pair is one step, so 'a' is in column 2.
  for (std::size_t i = lineStart; i < offset; ++column) {
    // A lead byte with a trail byte before the offset is one character.
    i += static_cast<unsigned char>(bytes[i]) >= 0x81 && i + 1 < offset ? 2 : 1;
  }
  return column;
}

ScriptError ErrorAt(std::string_view bytes, std::size_t offset, std::string reason) {
  offset = std::min(offset, bytes.size());
  const std::size_t lastLineEnd = bytes.substr(0, offset).rfind('\n');
  const std::size_t lineStart = lastLineEnd == std::string_view::npos ? 0 : lastLineEnd + 1;
  return ScriptError{LineAt(bytes, offset), std::move(reason), ColumnAt(bytes, lineStart, offset)};
}

std::optional<ScriptError> FindGbkError(std::string_view bytes) {
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Eight ASCII bytes at a time while none has its top bit set or is NUL: most of a
    // script file is digits, commas and markup.
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kTopBits = 0x8080808080808080;
    for (; i + 8 <= bytes.size(); i += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + i, sizeof word);
      // Subtracting 1 from a zero byte borrows and sets its top bit, which the second test
      // catches. On a hit i stays at the block's start and the code below steps through it by
      // character.
      if ((word & kTopBits) != 0 || ((word - kOnes) & ~word & kTopBits) != 0) break;
    }
    if (i >= bytes.size()) break;
    const unsigned char lead = byteAt(i);
    if (lead != 0 && lead < 0x80) {
      ++i;
      continue;
    }
    // A lead byte that is the last byte has no trail byte, so it falls through to the error.
    if (lead >= 0x81 && lead <= 0xFE && i + 1 < bytes.size()) {
      const unsigned char trail = byteAt(i + 1);
      if (trail >= 0x40 && trail <= 0xFE && trail != 0x7F) {
        i += 2;
        continue;
      }
    }
    char reason[64];
    std::snprintf(reason, sizeof reason, "byte 0x%02X is not GBK text", lead);
    return ErrorAt(bytes, i, reason);
  }
  return std::nullopt;
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}
