#pragma once

#include <cstdint>

#include "platform/Api.h"
#include "platform/Handles.h"
#include "platform/Messages.h"

namespace plat {

// Virtual-key codes, with their Windows values.
namespace vk {
inline constexpr std::uint32_t Back = 0x08;
inline constexpr std::uint32_t Tab = 0x09;
inline constexpr std::uint32_t Return = 0x0D;
inline constexpr std::uint32_t Shift = 0x10;
inline constexpr std::uint32_t Control = 0x11;
inline constexpr std::uint32_t Menu = 0x12;  // Alt
inline constexpr std::uint32_t Escape = 0x1B;
inline constexpr std::uint32_t Space = 0x20;
inline constexpr std::uint32_t Left = 0x25;
inline constexpr std::uint32_t Up = 0x26;
inline constexpr std::uint32_t Right = 0x27;
inline constexpr std::uint32_t Down = 0x28;
inline constexpr std::uint32_t Snapshot = 0x2C;  // PrintScreen
inline constexpr std::uint32_t F1 = 0x70;
inline constexpr std::uint32_t F4 = 0x73;
inline constexpr std::uint32_t F9 = 0x78;
inline constexpr std::uint32_t F10 = 0x79;
inline constexpr std::uint32_t F11 = 0x7A;
inline constexpr std::uint32_t F12 = 0x7B;
}  // namespace vk

// The key's state now (as GetKeyState): the high bit is set while it is held down.
PLATFORM_API std::int16_t GetKeyState(std::uint32_t virtualKey);
inline bool IsKeyDown(std::uint32_t virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

// The mouse position in screen coordinates ((0, 0) off-screen).
PLATFORM_API bool GetCursorPosition(Point& point);
// Shows or hides the system's mouse pointer over the program's windows.
PLATFORM_API void ShowSystemCursor(bool show);
// The arrow pointer over the window (as SetCursor(LoadCursor(IDC_ARROW))), or none.
PLATFORM_API void SetArrowCursor(bool arrow);

// Mouse capture: the window gets every mouse message until released.
PLATFORM_API WindowHandle SetMouseCapture(WindowHandle window);
PLATFORM_API bool ReleaseMouseCapture();
PLATFORM_API WindowHandle GetMouseCapture();

// A global hot key (no modifiers, or the Windows modifier bits) that reaches the window as a
// HotKey message with the id, also while another program has the focus. False with LastError
// HotKeyAlreadyRegistered when another program holds the key, AccessDenied off-screen.
PLATFORM_API bool RegisterHotKey(WindowHandle window, int id, std::uint32_t modifiers,
                                 std::uint32_t virtualKey);
PLATFORM_API bool UnregisterHotKey(WindowHandle window, int id);

}  // namespace plat
