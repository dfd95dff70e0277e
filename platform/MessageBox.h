#pragma once

#include <cstdint>

#include "platform/Api.h"
#include "platform/Handles.h"

namespace plat {

// Message box types and answers with their Windows values.
namespace mb {
inline constexpr std::uint32_t Ok = 0x0;
inline constexpr std::uint32_t OkCancel = 0x1;
inline constexpr std::uint32_t AbortRetryIgnore = 0x2;
inline constexpr std::uint32_t YesNoCancel = 0x3;
inline constexpr std::uint32_t YesNo = 0x4;
inline constexpr std::uint32_t RetryCancel = 0x5;
inline constexpr std::uint32_t IconError = 0x10;
inline constexpr std::uint32_t IconQuestion = 0x20;
inline constexpr std::uint32_t IconWarning = 0x30;
inline constexpr std::uint32_t IconInformation = 0x40;
inline constexpr std::uint32_t DefaultButton2 = 0x100;
inline constexpr std::uint32_t DefaultButton3 = 0x200;
}  // namespace mb

namespace answer {
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Abort = 3;
inline constexpr int Retry = 4;
inline constexpr int Ignore = 5;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
}  // namespace answer

// Shows a modal message box with GBK texts, owned by the owner window when there is one, and
// returns the button chosen. With
// VELMORA_HEADLESS=1, or when no display can show it, the box is written to standard error
// as one line "messagebox: <caption> | <text>" (UTF-8, line ends in the text as \n) and
// answered with its default button.
PLATFORM_API int ShowMessageBox(WindowHandle owner, const char* text, const char* caption,
                                std::uint32_t type);

}  // namespace plat
