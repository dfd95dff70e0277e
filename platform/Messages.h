#pragma once

#include <cstdint>

#include "platform/Api.h"
#include "platform/Handles.h"

namespace plat {

// Window message numbers, with the values Windows gives them.
namespace msg {
inline constexpr std::uint32_t Null = 0x0000;
inline constexpr std::uint32_t Create = 0x0001;
inline constexpr std::uint32_t Destroy = 0x0002;
inline constexpr std::uint32_t Move = 0x0003;
inline constexpr std::uint32_t Size = 0x0005;
inline constexpr std::uint32_t Activate = 0x0006;
inline constexpr std::uint32_t Paint = 0x000F;
inline constexpr std::uint32_t Close = 0x0010;
inline constexpr std::uint32_t Quit = 0x0012;
inline constexpr std::uint32_t EraseBackground = 0x0014;
inline constexpr std::uint32_t ShowWindow = 0x0018;
inline constexpr std::uint32_t ActivateApp = 0x001C;
inline constexpr std::uint32_t SetCursor = 0x0020;
inline constexpr std::uint32_t GetMinMaxInfo = 0x0024;
inline constexpr std::uint32_t CopyData = 0x004A;
inline constexpr std::uint32_t DisplayChange = 0x007E;
inline constexpr std::uint32_t NcCreate = 0x0081;
inline constexpr std::uint32_t NcDestroy = 0x0082;
inline constexpr std::uint32_t NcCalcSize = 0x0083;
inline constexpr std::uint32_t NcHitTest = 0x0084;
inline constexpr std::uint32_t NcPaint = 0x0085;
inline constexpr std::uint32_t NcMouseMove = 0x00A0;
inline constexpr std::uint32_t NcLButtonDown = 0x00A1;
inline constexpr std::uint32_t NcLButtonUp = 0x00A2;
inline constexpr std::uint32_t KeyDown = 0x0100;
inline constexpr std::uint32_t KeyUp = 0x0101;
inline constexpr std::uint32_t Char = 0x0102;
inline constexpr std::uint32_t SysKeyDown = 0x0104;
inline constexpr std::uint32_t SysKeyUp = 0x0105;
inline constexpr std::uint32_t SysChar = 0x0106;
inline constexpr std::uint32_t Command = 0x0111;
inline constexpr std::uint32_t SysCommand = 0x0112;
inline constexpr std::uint32_t MouseMove = 0x0200;
inline constexpr std::uint32_t LButtonDown = 0x0201;
inline constexpr std::uint32_t LButtonUp = 0x0202;
inline constexpr std::uint32_t LButtonDblClk = 0x0203;
inline constexpr std::uint32_t RButtonDown = 0x0204;
inline constexpr std::uint32_t RButtonUp = 0x0205;
inline constexpr std::uint32_t RButtonDblClk = 0x0206;
inline constexpr std::uint32_t MButtonDown = 0x0207;
inline constexpr std::uint32_t MButtonUp = 0x0208;
inline constexpr std::uint32_t MButtonDblClk = 0x0209;
inline constexpr std::uint32_t MouseWheel = 0x020A;
inline constexpr std::uint32_t PowerBroadcast = 0x0218;
inline constexpr std::uint32_t HotKey = 0x0312;
inline constexpr std::uint32_t User = 0x0400;
}  // namespace msg

// Parameters of some messages, with their Windows values.
namespace size_type {  // wParam of Size
inline constexpr WParam Restored = 0;
inline constexpr WParam Minimized = 1;
inline constexpr WParam Maximized = 2;
inline constexpr WParam MaxShow = 3;
inline constexpr WParam MaxHide = 4;
}  // namespace size_type
namespace activate {  // low word of wParam of Activate
inline constexpr WParam Inactive = 0;
inline constexpr WParam Active = 1;
inline constexpr WParam ClickActive = 2;
}  // namespace activate
namespace hit {  // answers to NcHitTest
inline constexpr LResult Nowhere = 0;
inline constexpr LResult Client = 1;
inline constexpr LResult Caption = 2;
}  // namespace hit
namespace system_command {  // wParam of SysCommand (the low four bits are the system's)
inline constexpr WParam Minimize = 0xF020;
inline constexpr WParam Maximize = 0xF030;
inline constexpr WParam Close = 0xF060;
inline constexpr WParam KeyMenu = 0xF100;
inline constexpr WParam Restore = 0xF120;
}  // namespace system_command
// The answer to PowerBroadcast that refuses a suspend request.
inline constexpr LResult kBroadcastQueryDeny = 0x424D5144;

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// What GetMinMaxInfo's lParam points to.
struct MinMaxInfo {
  Point reserved;
  Point maxSize;
  Point maxPosition;
  Point minTrackSize;
  Point maxTrackSize;
};

// Packing of mouse positions and sizes into lParam, as Windows does (low word x/width, high
// word y/height, each a signed 16-bit value).
constexpr LParam MakeLParam(std::int32_t low, std::int32_t high) {
  return static_cast<LParam>(static_cast<std::uint32_t>((static_cast<std::uint32_t>(high) << 16) |
                                                        (static_cast<std::uint32_t>(low) & 0xFFFF)));
}
// The low and high 16 bits, unsigned (command numbers, sizes) or signed (positions).
constexpr std::uint32_t LowWord(std::uintptr_t value) {
  return static_cast<std::uint32_t>(value) & 0xFFFF;
}
constexpr std::uint32_t HighWord(std::uintptr_t value) {
  return (static_cast<std::uint32_t>(value) >> 16) & 0xFFFF;
}
constexpr std::int32_t SignedLowWord(std::intptr_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint32_t>(value) & 0xFFFF);
}
constexpr std::int32_t SignedHighWord(std::intptr_t value) {
  return static_cast<std::int16_t>((static_cast<std::uint32_t>(value) >> 16) & 0xFFFF);
}

struct Message {
  WindowHandle window = nullptr;
  std::uint32_t id = msg::Null;
  WParam wParam = 0;
  LParam lParam = 0;
  std::uint32_t time = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// The main thread's message queue. Any thread may post to it (a waiting loop wakes up); the
// thread that runs the message loop takes the messages out. Input arrives as Windows posts it:
// mouse messages to the window under the mouse (or the one holding the capture) after
// NcHitTest and SetCursor were sent, client messages with client coordinates, non-client
// ones (Nc*) with the hit code and screen coordinates; keys to the active window with virtual
// keys and Windows' lParam bits. With VELMORA_QUIT_AFTER_MS=<n> in the environment a
// quit message with exit code 0 is queued once n milliseconds after the process started.

// Queues a message for a window (null: a message for the thread itself).
PLATFORM_API bool PostWindowMessage(WindowHandle window, std::uint32_t id, WParam wParam,
                                    LParam lParam);
// Asks for the quit message with the exit code; as on Windows it is handed out once no other
// message is queued.
PLATFORM_API void PostQuit(int exitCode);

inline constexpr std::uint32_t kPeekNoRemove = 0;
inline constexpr std::uint32_t kPeekRemove = 1;

// Looks at the next message without waiting; false when none is queued. With kPeekRemove the
// message is taken out of the queue.
PLATFORM_API bool PeekWindowMessage(Message& message, std::uint32_t removeFlag);
// Waits for the next message and takes it out; false for the quit message.
PLATFORM_API bool WaitWindowMessage(Message& message);
// Turns key-down messages into character messages (SysKeyDown into SysChar) for the keys that
// give characters: what the keyboard typed with that key, one message per GBK byte (a
// double-byte character comes as two), or the control character of Enter, Backspace, Tab,
// Escape and Ctrl+letter. Text typed without a key of its own (an input method's) arrives as
// Char messages directly.
PLATFORM_API bool TranslateWindowMessage(const Message& message);
// Hands the message to its window's procedure and returns the result.
PLATFORM_API LResult DispatchWindowMessage(const Message& message);
// Calls the window's procedure at once, on the calling thread.
PLATFORM_API LResult SendWindowMessage(WindowHandle window, std::uint32_t id, WParam wParam,
                                       LParam lParam);

}  // namespace plat
