#pragma once

#include <cstdint>

// Numbered commands of the game application (CGameAppBase::OnCommand).
namespace game_command {
inline constexpr int FullScreen = 1016;
inline constexpr int ToggleMapFlags = 1017;
inline constexpr int SetServerName = 1111;
inline constexpr int SetPing = 1112;
// Copies the region and world text kept from start-up into a 256-byte buffer.
inline constexpr int GetServerName = 1113;
inline constexpr int SetNotice = 1115;
inline constexpr int SetInactive = 4999;
}  // namespace game_command

// The data of command 1016; any other value toggles.
namespace full_screen_request {
// Writes 1 (full-screen) or 0 to the 32-bit integer that the output points to.
inline constexpr std::intptr_t Query = 1;
// Switches to the state in the output (1 full-screen, 0 windowed) when it differs.
inline constexpr std::intptr_t Set = 2;
inline constexpr std::intptr_t Toggle = 0;
}  // namespace full_screen_request

// Window messages of the game window that come from the modules, and the one the
// user-interface root never sees.
namespace game_message {
inline constexpr std::uint32_t NotForRoot = 126;
inline constexpr std::uint32_t ControllerNotice = 4026;
// A finished download of the download manager; wParam is the entry id, lParam 0.
inline constexpr std::uint32_t DownloadFinished = 20587;
inline constexpr std::uint32_t MultimediaReady = 20589;
inline constexpr std::uint32_t Ignored = 33268;
}  // namespace game_message

// Commands of the user-interface root (IUserInterfaceRoot::OnCommand).
namespace root_command {
// Chat window style.
inline constexpr int Chat = 71;
// Whether to leave a running game.
inline constexpr int LeaveGame = 106;
// The display state (full-screen or windowed).
inline constexpr int Display = 183;
}  // namespace root_command
