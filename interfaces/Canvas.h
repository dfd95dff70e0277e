#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Handles.h"
#include "platform/Window.h"

// Drawing surfaces of Canvas.dll. Pixels are 16-bit 5-6-5 (red in the top 5 bits, green in
// the middle 6, blue in the low 5), stored row after row, the first row at the top.

class ICanvas;
class IBitmap;
class ITrace;

// 5-6-5 colour from 8-bit channels: the top bits of each channel are kept.
constexpr std::uint16_t Rgb565(int red, int green, int blue) {
  return static_cast<std::uint16_t>(((red & 0xF8) << 8) | ((green & 0xFC) << 3) |
                                    ((blue & 0xF8) >> 3));
}

// 5-6-5 colour from a 0x00RRGGBB value.
constexpr std::uint16_t Rgb565FromRgb(std::uint32_t rgb) {
  return Rgb565(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                static_cast<int>(rgb & 0xFF));
}

// Drawing modes of FillRect, DrawBitmap, DrawTo and CopyRect.
namespace draw_mode {
// Replace the pixels underneath.
inline constexpr int Copy = 0;
// FillRect: mix the colour with the pixels underneath at the given alpha (0 leaves them,
// 255 replaces them). Other operations treat it as Copy.
inline constexpr int Blend = 3;
// DrawBitmap, DrawTo, CopyRect: copy the picture but let its transparent parts show what lies
// underneath. A picture with its own alpha channel (a 32-bit BMP or TGA, or a 16-bit TGA) is
// mixed pixel by pixel; a picture without one treats kColourKey pixels as holes. FillRect
// treats it as Copy.
inline constexpr int Transparent = 4;
}  // namespace draw_mode

// Magenta (255, 0, 255): the hole colour of pictures without an alpha channel.
inline constexpr std::uint16_t kColourKey = Rgb565(255, 0, 255);

// A TrueType font (made by WndSys.dll's XFontCreate, and Canvas.dll's own default font).
// Texts are GBK. The font lives as long as the component that made it; there is no Release.
class ITTFont {
 public:
  // Height of one line in pixels.
  virtual int GetHeight() = 0;
  // Width in pixels that the text takes when drawn.
  virtual int GetTextWidth(const char* text) = 0;
  // Draws one line of text with its top-left corner at (x, y) into a 5-6-5 pixel block of
  // width x height pixels whose rows lie pitch pixels apart; whatever falls outside is cut
  // off. With smooth non-zero the glyph edges are mixed with the pixels underneath;
  // otherwise every pixel is either the colour or untouched.
  virtual void DrawTextOn(std::uint16_t* pixels, int pitch, int width, int height, int x, int y,
                          const char* text, std::uint16_t colour, int smooth) = 0;

 protected:
  ~ITTFont() = default;
};

// The source of IBitmap::CopyRect: a bitmap, or a canvas (whose attached bitmap is read).
class SurfaceRef {
 public:
  SurfaceRef(IBitmap* bitmap) : m_bitmap(bitmap) {}
  SurfaceRef(ICanvas* canvas) : m_canvas(canvas) {}
  SurfaceRef(std::nullptr_t) {}

  // The pixels behind the source, or null.
  inline IBitmap* Bitmap() const;

 private:
  IBitmap* m_bitmap = nullptr;
  ICanvas* m_canvas = nullptr;
};

// A 5-6-5 picture ("CreateIBitmap", or CImageLoader::LoadImageA of WndSys.dll).
class IBitmap {
 public:
  // Makes the bitmap width x height pixels, all black (any earlier picture is dropped).
  // False for sizes below 1 or above 16384.
  virtual bool Create(int width, int height) = 0;
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;
  // Draws this bitmap onto the canvas with its top-left corner at (x, y) (draw_mode).
  virtual void DrawTo(ICanvas* canvas, int x, int y, int mode) = 0;
  // Copies the width x height block at (sourceX, sourceY) of the source to (x, y) of this
  // bitmap (draw_mode Copy or Transparent). Both rectangles are cut to their surfaces; the
  // source may be this bitmap itself. False when nothing was copied (no source picture, an
  // empty bitmap, or nothing left after cutting).
  virtual bool CopyRect(int x, int y, int width, int height, SurfaceRef source, int sourceX,
                        int sourceY, int mode) = 0;
  // Replaces the picture with a BMP (16, 24 or 32 bits per pixel, uncompressed or with bit
  // fields) or TGA (true colour 16, 24 or 32 bits, uncompressed or run-length) image held in
  // memory. False, with the bitmap unchanged, for anything malformed or truncated.
  virtual bool LoadFromMemory(const void* data, std::uint32_t size) = 0;
  virtual void Release() = 0;
  // Draws one line of GBK text with its top-left corner at (x, y) (see ITTFont::DrawTextOn).
  virtual void DrawText(ITTFont* font, int x, int y, const char* text, std::uint16_t colour,
                        int smooth) = 0;

  // The pixels, GetWidth() per row, or null while the bitmap is empty.
  virtual std::uint16_t* GetPixels() = 0;
  // Opacity of each pixel (0 clear to 255 solid), laid out like the pixels; null when the
  // picture has no alpha channel.
  virtual const std::uint8_t* GetAlpha() = 0;

 protected:
  ~IBitmap() = default;
};

// A drawing target ("CreateICanvas"): draws into the bitmap attached with SetBitmap. The
// canvas never owns its bitmap; without one every drawing operation does nothing.
class ICanvas {
 public:
  // The attached bitmap's size, 0 without one.
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;
  // Draws one line of GBK text with Canvas.dll's own 12-pixel font, top-left at (x, y).
  virtual void DrawText(int x, int y, const char* text, std::uint16_t colour) = 0;
  // Draws the bitmap with its top-left corner at (x, y) (draw_mode).
  virtual void DrawBitmap(int x, int y, IBitmap* bitmap, int mode) = 0;
  // Fills left..right-1, top..bottom-1, cut to the canvas (draw_mode Copy or Blend with
  // alpha 0 to 255; alpha outside that range is clamped).
  virtual void FillRect(const plat::Rect& rect, std::uint16_t colour, int mode, int alpha) = 0;
  // The pixels of row y, GetWidth() of them; null for a row outside the canvas.
  virtual std::uint16_t* GetRow(int y) = 0;
  virtual void Release() = 0;
  virtual void SetBitmap(IBitmap* bitmap) = 0;
  virtual IBitmap* GetBitmap() = 0;
  // Copies the width x height block at (sourceX, sourceY) to (x, y) of the window behind the
  // device context; the block is cut to the canvas first. False when nothing was presented.
  virtual bool BltToDC(plat::DeviceContextHandle context, int x, int y, int sourceX, int sourceY,
                       int width, int height) = 0;
  // Clears the whole canvas to black.
  virtual void Reset() = 0;

 protected:
  ~ICanvas() = default;
};

inline IBitmap* SurfaceRef::Bitmap() const {
  if (m_bitmap != nullptr) return m_bitmap;
  return m_canvas != nullptr ? m_canvas->GetBitmap() : nullptr;
}

inline constexpr int kCanvasInterfaceVersion = 1;

// "CreateICanvas": version (1), where to store the canvas, the trace object (may be null).
// Non-zero on success.
using CreateICanvasFn = int (*)(int version, ICanvas** canvas, ITrace* trace);
// "CreateIBitmap": version (1), where to store the (empty) bitmap, 0. Non-zero on success.
using CreateIBitmapFn = int (*)(int version, IBitmap** bitmap, int reserved);
