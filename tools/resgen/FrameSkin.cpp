/*
 * Paints the game window's frame and the black-and-white outlines of the frame and the chat
 * window. InsideFrame defines the frame's shape for both the mask and the skin, so their edges
 * agree pixel for pixel. For the skin, a distance map made from that shape tells PaintBody where
 * the outer rim lies, and the distance to the game area places the inner rim. Ornaments, crest and
 * button groove are then painted over the body, taking their places from the layout.
 */
#include "tools/resgen/FrameSkin.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace resgen {
namespace {

// The colours of the frame: dark bronze with gold trim.
constexpr Colour kBronzeTop{86, 56, 30};
constexpr Colour kBronzeBottom{52, 32, 18};
constexpr Colour kGold{206, 164, 72};
constexpr Colour kPaleGold{246, 220, 142};
constexpr Colour kDarkEdge{26, 15, 7};
constexpr Colour kPlate{40, 24, 14};

// The top edge beside the crest lies this far down; the window's corners are rounded.
constexpr int kShoulder = 8;
constexpr int kCornerRadius = 22;
// On each side of the crest the top edge falls from 0 to kShoulder across this many pixels.
constexpr int kCrestSlope = 18;

bool InsideCircle(int x, int y, int centreX, int centreY, int radius) {
  const int dx = x - centreX;
  const int dy = y - centreY;
  // Comparing squares avoids a root; a pixel exactly at the radius counts as inside.
  return dx * dx + dy * dy <= radius * radius;
}

// Whether the pixel belongs to the window.
bool InsideFrame(const FrameLayout& l, int x, int y) {
  if (x < 0 || y < 0 || x >= l.width || y >= l.height) return false;
  const int centre = l.width / 2;
  const int fromCentre = std::abs(x - centre);
  const int halfCrest = l.crestWidth / 2;
  int top = kShoulder;
  if (fromCentre <= halfCrest) {
    top = 0;
  } else if (fromCentre <= halfCrest + kCrestSlope) {
    // Whole-number slope: 9 pixels past the crest the edge lies at 9 * 8 / 18 = 4, and at 18
    // pixels it reaches 8 and meets the shoulder.
    top = (fromCentre - halfCrest) * kShoulder / kCrestSlope;
  }
  if (y < top) return false;
  const int r = kCornerRadius;
  // The upper centres sit lower by the shoulder: with a radius of 22 they are at y = 30, so the
  // arc peaks at y = 8, where the straight edge runs.
  const int upper = kShoulder + r;
  const int lower = l.height - 1 - r;
  if (x < r && y < upper) return InsideCircle(x, y, r, upper, r);
  if (x > l.width - 1 - r && y < upper) return InsideCircle(x, y, l.width - 1 - r, upper, r);
  if (x < r && y > lower) return InsideCircle(x, y, r, lower, r);
  if (x > l.width - 1 - r && y > lower) return InsideCircle(x, y, l.width - 1 - r, lower, r);
  return true;
}

// Chessboard distance of every window pixel to the nearest pixel outside the window (two
// passes over the picture), capped at 255.
std::vector<std::uint8_t> DistanceToOutside(const FrameLayout& l) {
  std::vector<std::uint8_t> distance(static_cast<std::size_t>(l.width) * l.height, 0);
  auto at = [&](int x, int y) -> int {
    // Positions beyond the picture count as outside, so a window pixel on the picture's border
    // gets distance 1.
    if (x < 0 || y < 0 || x >= l.width || y >= l.height) return 0;
    return distance[static_cast<std::size_t>(y) * l.width + x];
  };
  // This pass uses the neighbours already finished in reading order, so it knows only the outside
  // to the left, above and upper right. The pass below runs backwards and lowers the values from
  // the other sides. In a solid 5x5 block the middle pixel of the bottom row gets 3 here and 1
  // there.
  for (int y = 0; y < l.height; ++y) {
    for (int x = 0; x < l.width; ++x) {
      if (!InsideFrame(l, x, y)) continue;
      const int nearest =
          std::min({at(x - 1, y), at(x, y - 1), at(x - 1, y - 1), at(x + 1, y - 1)}) + 1;
      distance[static_cast<std::size_t>(y) * l.width + x] =
          static_cast<std::uint8_t>(std::min(nearest, 255));
    }
  }
  for (int y = l.height - 1; y >= 0; --y) {
    for (int x = l.width - 1; x >= 0; --x) {
      std::uint8_t& here = distance[static_cast<std::size_t>(y) * l.width + x];
      // Zero marks the outside and must stay zero; window pixels have at least 1 from the first
      // pass.
      if (here == 0) continue;
      const int nearest =
          std::min({at(x + 1, y), at(x, y + 1), at(x + 1, y + 1), at(x - 1, y + 1)}) + 1;
      here = static_cast<std::uint8_t>(std::min<int>(here, nearest));
    }
  }
  return distance;
}

// A small repeatable grain, so that the bronze does not look flat.
int Grain(int x, int y) {
  // Unsigned arithmetic wraps by definition, so the same pixel gives the same grain on every run.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // The noise runs from -4 to 3. The streak adds a slow wave within -4 to 4, about 140 pixels long
  // in x and bent by y.
  const int noise = static_cast<int>((h ^ (h >> 16)) & 7) - 4;
  const int streak = static_cast<int>(4.0 * std::sin(x * 0.045 + std::sin(y * 0.11) * 2.0));
  return noise + streak;
}

// Chessboard distance of a pixel outside the game area to the game area.
int DistanceToClient(const FrameLayout& l, int x, int y) {
  // Right and bottom are exclusive, so the pixel at clientRight has distance 1. Inside the game
  // area both terms are 0.
  const int dx = std::max({l.clientLeft - x, x - (l.clientRight - 1), 0});
  const int dy = std::max({l.clientTop - y, y - (l.clientBottom - 1), 0});
  return std::max(dx, dy);
}

// Colours each window pixel from its two distances. The inner rim is tested after the outer one
// and replaces it where both apply; pixels outside the window keep the picture's fill.
void PaintBody(Picture& skin, const FrameLayout& l, const std::vector<std::uint8_t>& outside) {
  for (int y = 0; y < l.height; ++y) {
    const Colour base = Mix(kBronzeTop, kBronzeBottom, y * 256 / l.height);
    for (int x = 0; x < l.width; ++x) {
      const int edge = outside[static_cast<std::size_t>(y) * l.width + x];
      if (edge == 0) continue;
      const int toClient = DistanceToClient(l, x, y);
      if (toClient == 0) {
        skin.Set(x, y, kBlack);
        continue;
      }
      Colour colour = Shade(base, Grain(x, y));
      // The outer rim: a dark line, then a gold band lit from the top left.
      if (edge == 1) {
        colour = kDarkEdge;
      } else if (edge <= 4) {
        // Going as many pixels up-left or left as the pixel is deep leaves the window on its top
        // and left sides, which are therefore lit. The lit gold fades inwards from +26 at depth 2
        // to +18 at depth 4; the shaded gold goes from -28 to -16.
        const bool lit = !InsideFrame(l, x - edge, y - edge) || !InsideFrame(l, x - edge, y);
        colour = Shade(kGold, lit ? 34 - edge * 4 : -40 + edge * 6);
      } else if (edge == 5) {
        colour = Shade(base, -30);
      }
      // The inner rim around the game area: sunk in, so shadowed at the top left.
      if (toClient <= 2) {
        colour = kDarkEdge;
      } else if (toClient <= 5) {
        const bool aboveOrLeft = y < l.clientTop || x < l.clientLeft;
        // The light is reversed here: at distance 3 the gold gets -24 above or left of the game
        // area and +18 elsewhere.
        colour = Shade(kGold, aboveOrLeft ? -36 + toClient * 4 : 30 - toClient * 4);
      } else if (toClient == 6) {
        colour = Shade(base, -34);
      }
      skin.Set(x, y, colour);
    }
  }
}

void PaintRivet(Picture& skin, int x, int y, int radius) {
  // The order matters: the shadow, one pixel down and right, is mostly covered by the gold disc,
  // and the highlight goes on top. Radius 4 gives a highlight of radius 2, one pixel up and left.
  skin.FillCircle(x + 1, y + 1, radius, kDarkEdge);
  skin.FillCircle(x, y, radius, kGold);
  skin.FillCircle(x - radius / 3, y - radius / 3, std::max(1, radius / 2), kPaleGold);
}

void PaintDiamond(Picture& skin, int x, int y, int size) {
  for (int dy = -size; dy <= size; ++dy) {
    // Rows narrow by one pixel on each side away from the middle: size 4 is 9 pixels wide at its
    // centre and 1 at its tips.
    const int half = size - std::abs(dy);
    for (int dx = -half; dx <= half; ++dx) {
      skin.Set(x + dx, y + dy, dx + dy < 0 ? kPaleGold : kGold);
    }
  }
}

// Studs along the borders and a thin gold line between them.
void PaintOrnaments(Picture& skin, const FrameLayout& l) {
  const int leftMiddle = l.clientLeft / 2;
  const int rightMiddle = (l.clientRight + l.width) / 2;
  const int bottomMiddle = (l.clientBottom + l.height) / 2;
  // The lines go first so that the studs and diamonds cover them.
  for (int y = l.clientTop + 8; y < l.clientBottom - 8; ++y) {
    skin.Set(leftMiddle, y, Shade(kGold, -50));
    skin.Set(rightMiddle, y, Shade(kGold, -50));
  }
  for (int x = l.clientLeft + 8; x < l.clientRight - 8; ++x) {
    skin.Set(x, bottomMiddle, Shade(kGold, -50));
  }
  // Rivets are 110 pixels apart with a diamond halfway, 55 below each.
  for (int y = l.clientTop + 40; y < l.clientBottom - 20; y += 110) {
    PaintRivet(skin, leftMiddle, y, 4);
    PaintRivet(skin, rightMiddle, y, 4);
    PaintDiamond(skin, leftMiddle, y + 55, 4);
    PaintDiamond(skin, rightMiddle, y + 55, 4);
  }
  for (int x = l.clientLeft + 60; x < l.clientRight - 40; x += 120) {
    PaintRivet(skin, x, bottomMiddle, 4);
  }
  // The four corners of the game area carry larger studs.
  PaintRivet(skin, leftMiddle, l.clientTop - 12, 6);
  PaintRivet(skin, rightMiddle, l.clientTop - 12, 6);
  PaintRivet(skin, leftMiddle, bottomMiddle, 6);
  PaintRivet(skin, rightMiddle, bottomMiddle, 6);
}

// The crest: a dark plate with a gold border and the game's name.
void PaintCrest(Picture& skin, const FrameLayout& l) {
  const int left = l.width / 2 - l.crestWidth / 2 + 10;
  const int right = l.width / 2 + l.crestWidth / 2 - 10;
  const int top = 5;
  const int bottom = l.clientTop - 7;
  // Three nested rectangles, largest first, leave a dark and a gold border of one pixel each
  // around the plate.
  skin.FillRect(left - 2, top - 2, right + 2, bottom + 2, kDarkEdge);
  skin.FillRect(left - 1, top - 1, right + 1, bottom + 1, kGold);
  skin.FillRect(left, top, right, bottom, kPlate);
  for (int x = left + 4; x < right - 4; ++x) {
    skin.Set(x, top + 2, Shade(kGold, -60));
    skin.Set(x, bottom - 3, Shade(kGold, -60));
  }
  PaintDiamond(skin, left + 12, (top + bottom) / 2, 5);
  // The right side is exclusive, so 13 here mirrors the 12 on the left: both centres lie 12 pixels
  // in from the plate's end pixels.
  PaintDiamond(skin, right - 13, (top + bottom) / 2, 5);
  const char* const title = "VELMORA";
  const int scale = 2;
  const int x = l.width / 2 - TextWidth(title, scale) / 2;
  // The letters are 7 rows at scale 2, 14 pixels high, so going up 7 centres them.
  const int y = (top + bottom) / 2 - 7;
  DrawText(skin, x + 1, y + 1, title, scale, kDarkEdge);
  DrawText(skin, x, y, title, scale, kPaleGold);
}

// A sunken groove behind the three caption buttons.
void PaintButtonGroove(Picture& skin, const FrameLayout& l) {
  const int left = l.captionButtonsX - 3;
  // The third button starts 40 pixels after the first and is 18 wide; the final 3 matches the
  // margin on the left.
  const int right = l.captionButtonsX + 2 * 20 + 18 + 3;
  const int top = l.captionButtonsY - 3;
  // The limit keeps the groove at least 2 pixels above the game area.
  const int bottom = std::min(l.captionButtonsY + 16 + 3, l.clientTop - 2);
  skin.FillRect(left, top, right, bottom, kDarkEdge);
  skin.FillRect(left + 1, top + 1, right - 1, bottom - 1, kPlate);
}

}  // namespace

Picture PaintFrameMask(const FrameLayout& layout) {
  Picture mask(layout.width, layout.height, kWhite);
  for (int y = 0; y < layout.height; ++y) {
    for (int x = 0; x < layout.width; ++x) {
      if (InsideFrame(layout, x, y)) mask.Set(x, y, kBlack);
    }
  }
  return mask;
}

Picture PaintFrameSkin(const FrameLayout& layout) {
  Picture skin(layout.width, layout.height, kWhite);
  // The body must come first, as it sets every window pixel and would wipe out the other parts.
  PaintBody(skin, layout, DistanceToOutside(layout));
  PaintOrnaments(skin, layout);
  PaintCrest(skin, layout);
  PaintButtonGroove(skin, layout);
  return skin;
}

Picture PaintChatWindowMask() {
  constexpr int kWidth = 290;
  constexpr int kHeight = 559;
  constexpr int kRadius = 18;
  Picture mask(kWidth, kHeight, kWhite);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Clamping finds the nearest point of a rectangle inset by the radius, which gives straight
      // sides and round corners in one test. Pixel (0, 100) maps to (18, 100), exactly 18 away,
      // and is black; (0, 0) maps to (18, 18), too far, and stays white.
      const int cx = std::clamp(x, kRadius, kWidth - 1 - kRadius);
      const int cy = std::clamp(y, kRadius, kHeight - 1 - kRadius);
      if (InsideCircle(x, y, cx, cy, kRadius)) mask.Set(x, y, kBlack);
    }
  }
  return mask;
}

}  // namespace resgen
