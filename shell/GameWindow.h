#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/Handles.h"
#include "platform/Window.h"

// Resources of the game window.
namespace game_resource {
inline constexpr std::uint32_t ProductName = 61403;  // string: the caption text
inline constexpr std::uint32_t Icon = 224;
inline constexpr std::uint32_t CloseButton = 233;  // then 234 pressed
inline constexpr std::uint32_t CloseButtonPressed = 234;
inline constexpr std::uint32_t MaximiseButton = 235;
inline constexpr std::uint32_t MaximiseButtonPressed = 236;
inline constexpr std::uint32_t MinimiseButton = 237;
inline constexpr std::uint32_t MinimiseButtonPressed = 238;
inline constexpr std::uint32_t CaptionButtonSize = 239;  // its size is every button's size
}  // namespace game_resource

// Creates the game window, hidden, in the layout that the client type of g selects: the
// skinned frame with its caption buttons and the shape cut from the mask bitmap, centred on
// the screen. Null when the window class or the window cannot be created.
plat::WindowHandle CreateGameWindow(plat::InstanceHandle instance);

// A fresh window class name: 25 to 39 characters, capital letters and digits, drawn from the
// process's pseudo-random generator.
std::string MakeRandomClassName();
