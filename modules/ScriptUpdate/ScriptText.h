#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "modules/ScriptUpdate/ScriptError.h"

// Small text helpers of the script parsers.

// The line (from 1) that holds the byte at the offset; lines end with "\n".
int LineAt(std::string_view bytes, std::size_t offset);

// The column (from 1) of the byte at the offset on the line that starts at lineStart,
// counted in GBK characters.
int ColumnAt(std::string_view bytes, std::size_t lineStart, std::size_t offset);

// The error at the byte at the offset: its line and its column.
ScriptError ErrorAt(std::string_view bytes, std::size_t offset, std::string reason);

// Checks that the bytes are GBK text: ASCII bytes other than NUL, and pairs of a lead byte
// 0x81..0xFE with a trail byte 0x40..0x7E or 0x80..0xFE. Every delimiter of the script
// formats is below 0x40, so a parser that has passed this check may go byte by byte without
// mistaking a trail byte for a delimiter.
std::optional<ScriptError> FindGbkError(std::string_view bytes);

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b);
