/*
 * Creates canvases and bitmaps for callers that pass the matching interface version, and otherwise
 * returns 0 with the output pointer unwritten. The caller owns the new object and ends it through
 * Release.
 */
#include <memory>
#include <type_traits>

#include "interfaces/Canvas.h"
#include "interfaces/ModuleExport.h"
#include "modules/Canvas/BitmapObject.h"
#include "modules/Canvas/CanvasObject.h"

MODULE_EXPORT int CreateICanvas(int version, ICanvas** canvas, ITrace*) {
  if (version != kCanvasInterfaceVersion || canvas == nullptr) return 0;
  *canvas = std::make_unique<CCanvas>().release();
  return 1;
}

MODULE_EXPORT int CreateIBitmap(int version, IBitmap** bitmap, int) {
  if (version != kCanvasInterfaceVersion || bitmap == nullptr) return 0;
  *bitmap = std::make_unique<CBitmap>().release();
  return 1;
}

// An export whose signature drifts from its declared function type stops the build here.
static_assert(std::is_same_v<decltype(&CreateICanvas), CreateICanvasFn>);
static_assert(std::is_same_v<decltype(&CreateIBitmap), CreateIBitmapFn>);
