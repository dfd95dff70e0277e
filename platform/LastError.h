#pragma once

#include <cstdint>
#include <string>

#include "platform/Api.h"

namespace plat {

// Failure codes with the numbers Windows gives them, so that callers report the same codes
// and texts on every system.
namespace error {
inline constexpr std::uint32_t Success = 0;
inline constexpr std::uint32_t FileNotFound = 2;
inline constexpr std::uint32_t PathNotFound = 3;
inline constexpr std::uint32_t AccessDenied = 5;
inline constexpr std::uint32_t InvalidHandle = 6;
inline constexpr std::uint32_t NotEnoughMemory = 8;
inline constexpr std::uint32_t BadLength = 24;
inline constexpr std::uint32_t WriteProtect = 19;
inline constexpr std::uint32_t SharingViolation = 32;
inline constexpr std::uint32_t DiskFull = 112;
inline constexpr std::uint32_t InvalidParameter = 87;
inline constexpr std::uint32_t InsufficientBuffer = 122;
inline constexpr std::uint32_t InvalidName = 123;
inline constexpr std::uint32_t ModNotFound = 126;
inline constexpr std::uint32_t ProcNotFound = 127;
inline constexpr std::uint32_t AlreadyExists = 183;
inline constexpr std::uint32_t BadExeFormat = 193;
inline constexpr std::uint32_t FilenameTooLong = 206;
inline constexpr std::uint32_t FileTooLarge = 223;
inline constexpr std::uint32_t TooManyPosts = 298;
inline constexpr std::uint32_t NoMoreFiles = 18;
inline constexpr std::uint32_t ResourceNotFound = 1814;
inline constexpr std::uint32_t ClassAlreadyExists = 1410;
inline constexpr std::uint32_t ClassDoesNotExist = 1411;
inline constexpr std::uint32_t InvalidWindowHandle = 1400;
inline constexpr std::uint32_t HotKeyAlreadyRegistered = 1409;
}  // namespace error

// The calling thread's last failure code, set by every platform function that fails.
PLATFORM_API std::uint32_t LastError();
PLATFORM_API void SetLastError(std::uint32_t code);

// The system's text for a failure code, as Windows words it (for example
// "The specified module could not be found.\r\n"), in GBK.
PLATFORM_API std::string SystemErrorText(std::uint32_t code);

}  // namespace plat
