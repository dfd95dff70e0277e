/*
 * Replaces the bounding shape of the X window behind an SDL window, or does nothing when there is
 * no such X window.
 */
#include "platform/posix/X11WindowShape.h"

// X11 last: its macros would break the headers above.
#include "platform/posix/SdlX11Window.h"

#include <X11/extensions/shape.h>

namespace plat::posix {

void ApplyWindowShape(SDL_Window* window, const std::optional<std::vector<Rect>>& region) {
  const auto x11 = X11WindowOf(window);
  if (!x11) return;
  if (!region) {
    // Setting the mask None removes the shape altogether, whereas an empty region sets one without
    // rectangles and hides the window.
    XShapeCombineMask(x11->display, x11->window, ShapeBounding, 0, 0, None, ShapeSet);
  } else {
    std::vector<XRectangle> rects;
    rects.reserve(region->size());
    for (const Rect& r : *region) {
      // Edges become position and size: left 10 and right 50 give width 40.
      rects.push_back(XRectangle{static_cast<short>(r.left), static_cast<short>(r.top),
                                 static_cast<unsigned short>(r.right - r.left),
                                 static_cast<unsigned short>(r.bottom - r.top)});
    }
    XShapeCombineRectangles(x11->display, x11->window, ShapeBounding, 0, 0, rects.data(),
                            static_cast<int>(rects.size()), ShapeSet, Unsorted);
  }
  XFlush(x11->display);
}

}  // namespace plat::posix
