#pragma once

#include <array>
#include <cstdint>

#include "platform/Window.h"

// The size of the game area in pixels.
struct GameArea {
  std::int32_t width;
  std::int32_t height;
};

// The screen layout that the client type (g's GetClientType) selects: type 1 is the small
// client, an 800x600 game area that also carries the chat window beside the game; every
// other type is the large client, a 1024x768 game area.
struct ClientLayout {
  bool small;
  GameArea gameArea;
  // The skinned game window around the game area.
  std::int32_t windowWidth;
  std::int32_t windowHeight;
  plat::Rect clientRect;  // the game area inside the window, in window coordinates
  std::uint32_t skinBitmap;
  std::uint32_t maskBitmap;
  std::array<std::int32_t, 3> captionButtonX;  // minimise, maximise, close
  std::int32_t captionButtonY;
};

inline constexpr ClientLayout kSmallClientLayout{
    true, {800, 600}, 866, 668, plat::Rect{33, 38, 833, 638}, 231, 232, {770, 790, 810}, 20};
inline constexpr ClientLayout kLargeClientLayout{
    false, {1024, 768}, 1089, 830, plat::Rect{33, 38, 1057, 806}, 245, 244, {1004, 1024, 1044},
    19};

constexpr const ClientLayout& ClientLayoutOf(int clientType) {
  return clientType == 1 ? kSmallClientLayout : kLargeClientLayout;
}
