#pragma once

#include "tools/resgen/Picture.h"

namespace resgen {

// The glyphs of the caption buttons.
enum class ButtonGlyph { None, Minimise, Maximise, Close };

// An 18x16 bronze button with its glyph, raised (normal) or sunk in (pressed).
Picture PaintCaptionButton(ButtonGlyph glyph, bool pressed);

// The game's 32x32 icon: a gold-rimmed shield with a V.
Picture PaintIcon();

}  // namespace resgen
