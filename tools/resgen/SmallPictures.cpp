/*
 * Paints the caption buttons and the icon into pictures returned by value. A button is built in
 * layers, each covering part of the one before: outline, shaded face, bevel, glyph shadow, glyph.
 * The icon is a shield filled row by row with its letter drawn twice on top. The glyph and shield
 * coordinates are plain numbers fitted to the two picture sizes, so a new size needs new
 * coordinates as well.
 */
#include "tools/resgen/SmallPictures.h"

#include <cstdlib>

namespace resgen {
namespace {

constexpr int kButtonWidth = 18;
constexpr int kButtonHeight = 16;

constexpr Colour kFaceTop{150, 104, 50};
constexpr Colour kFaceBottom{92, 58, 28};
constexpr Colour kLight{236, 200, 120};
constexpr Colour kShadow{40, 24, 10};
constexpr Colour kOutline{20, 12, 6};
constexpr Colour kGlyph{255, 236, 170};
constexpr Colour kGlyphShadow{36, 20, 8};

// dx and dy move the whole shape, which lets the same code draw both the shadow and the glyph over
// it.
void PaintGlyph(Picture& button, ButtonGlyph glyph, int dx, int dy, Colour colour) {
  switch (glyph) {
    case ButtonGlyph::Minimise:
      button.FillRect(5 + dx, 10 + dy, 13 + dx, 12 + dy, colour);
      break;
    case ButtonGlyph::Maximise:
      button.FillRect(5 + dx, 4 + dy, 13 + dx, 6 + dy, colour);
      button.FillRect(5 + dx, 4 + dy, 6 + dx, 12 + dy, colour);
      button.FillRect(12 + dx, 4 + dy, 13 + dx, 12 + dy, colour);
      button.FillRect(5 + dx, 11 + dy, 13 + dx, 12 + dy, colour);
      break;
    case ButtonGlyph::Close:
      // Each step adds a short bar to both diagonals: they start at x 5 and 11, meet at 8 when i
      // is 3 and end at 12 and 4.
      for (int i = 0; i < 8; ++i) {
        button.FillRect(5 + i + dx, 4 + i + dy, 7 + i + dx, 5 + i + dy, colour);
        button.FillRect(11 - i + dx, 4 + i + dy, 13 - i + dx, 5 + i + dy, colour);
      }
      break;
    case ButtonGlyph::None:
      break;
  }
}

}  // namespace

Picture PaintCaptionButton(ButtonGlyph glyph, bool pressed) {
  Picture button(kButtonWidth, kButtonHeight, kOutline);
  for (int y = 1; y < kButtonHeight - 1; ++y) {
    // The weight runs from 16 at y = 1 to 224 at y = 14, so neither end colour appears unmixed.
    const Colour face = Mix(kFaceTop, kFaceBottom, y * 256 / kButtonHeight);
    for (int x = 1; x < kButtonWidth - 1; ++x) button.Set(x, y, pressed ? Shade(face, -36) : face);
  }
  // Raised: lit at the top left; pressed: the other way round.
  const Colour topLeft = pressed ? kShadow : kLight;
  const Colour bottomRight = pressed ? Shade(kLight, -60) : kShadow;
  button.FillRect(1, 1, kButtonWidth - 1, 2, topLeft);
  button.FillRect(1, 1, 2, kButtonHeight - 1, topLeft);
  // Drawn after the light edges, so the two corners that both pairs share take the bottom-right
  // colour.
  button.FillRect(1, kButtonHeight - 2, kButtonWidth - 1, kButtonHeight - 1, bottomRight);
  button.FillRect(kButtonWidth - 2, 1, kButtonWidth - 1, kButtonHeight - 1, bottomRight);
  const int offset = pressed ? 1 : 0;
  // The shadow lies one pixel right of and below the glyph and must be painted first, or it would
  // cover it.
  PaintGlyph(button, glyph, offset + 1, offset + 1, kGlyphShadow);
  PaintGlyph(button, glyph, offset, offset, pressed ? Shade(kGlyph, -30) : kGlyph);
  return button;
}

Picture PaintIcon() {
  constexpr int kSize = 32;
  Picture icon(kSize, kSize, kWhite);
  const Colour rim{214, 170, 70};
  const Colour field{128, 22, 26};
  // A shield: straight sides down to the middle, then narrowing to a point.
  auto halfWidthAt = [](int y) { return y < 16 ? 14 : 14 - (y - 16) * 14 / 15; };
  for (int y = 1; y < 31; ++y) {
    // The half width is 14 down to y = 16 and 1 at y = 30 (14 - 14 * 14 / 15 in whole numbers),
    // which leaves a tip two pixels wide.
    const int half = halfWidthAt(y);
    for (int x = 16 - half; x < 16 + half; ++x) {
      const bool edge = y < 3 || x < 16 - half + 2 || x >= 16 + half - 2;
      // The field darkens downwards: the amount is 26 at y = 3, 0 at y = 16 and negative below.
      icon.Set(x, y, edge ? rim : Shade(field, (16 - y) * 2));
    }
  }
  DrawText(icon, 11, 8, "V", 2, Colour{40, 10, 8});
  DrawText(icon, 10, 7, "V", 2, Colour{250, 222, 140});
  return icon;
}

}  // namespace resgen
