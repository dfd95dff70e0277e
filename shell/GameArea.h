#pragma once

#include "host/Global.h"

// The size of the game area in pixels: 800x600 for client type 1, else 1024x768.
struct GameArea {
  int width;
  int height;
};

constexpr GameArea GameAreaOf(int clientType) {
  return clientType == 1 ? GameArea{800, 600} : GameArea{1024, 768};
}

inline GameArea CurrentGameArea() { return GameAreaOf(g.GetClientType()); }
