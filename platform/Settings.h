#pragma once

#include <cstdint>

#include "platform/Api.h"

namespace plat {

// Private-profile settings files with Windows semantics: sections and keys are matched
// without regard to case, a missing file, section or key gives the default, and writing
// creates the file, section and key as needed. Values are read with surrounding blanks and
// one pair of enclosing quotes removed. Lines that are neither a section nor a key are
// ignored.

// Copies the value (or the default, or "" for a null default) into the buffer, cut to
// bufferSize - 1 characters, and returns the number of characters copied.
PLATFORM_API std::uint32_t ReadProfileString(const char* section, const char* key,
                                             const char* defaultValue, char* buffer,
                                             std::uint32_t bufferSize, const char* fileName);

// The value read as an integer the way Windows reads it: leading blanks, an optional sign,
// "0x" for hexadecimal, digits up to the first other character; a value without digits is
// 0; a missing or empty value gives the default.
PLATFORM_API int ReadProfileInt(const char* section, const char* key, int defaultValue,
                                const char* fileName);

// Writes the value; a null value deletes the key, a null key deletes the section.
PLATFORM_API bool WriteProfileString(const char* section, const char* key, const char* value,
                                     const char* fileName);

}  // namespace plat
