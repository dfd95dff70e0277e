#pragma once

#include "tools/resgen/Picture.h"

namespace resgen {

// The game window's frame in one of its two sizes.
struct FrameLayout {
  int width;
  int height;
  // The game area inside the frame (left, top, right, bottom).
  int clientLeft;
  int clientTop;
  int clientRight;
  int clientBottom;
  // The raised plate in the middle of the top edge that carries the title.
  int crestWidth;
  // x of the first caption button; three 18x16 buttons 20 pixels apart.
  int captionButtonsX;
  int captionButtonsY;
};

// The window's outline: white where the desktop shows through, black where the window is.
Picture PaintFrameMask(const FrameLayout& layout);
// The frame's picture; the game area is black and the parts outside the outline white.
Picture PaintFrameSkin(const FrameLayout& layout);

// The chat window's outline (290x559): a plate with rounded corners.
Picture PaintChatWindowMask();

}  // namespace resgen
