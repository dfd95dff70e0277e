#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "interfaces/ClientLayout.h"
#include "platform/Handles.h"
#include "platform/Messages.h"
#include "platform/Window.h"

class IBitmap;
class ICanvas;
class ITrace;
class XCursor;

// The software cursor over the game area. The frame draws it into each new frame; between
// frames the cursor thread moves it on the canvas last shown, restoring what lay under it
// from a save buffer, and copies only the changed part to the window.
class CCursorDrawer {
 public:
  // A cursor image up to this size minus two pixels fits the save buffer.
  static constexpr int kSaveBufferSize = 100;

  // Makes the save buffer; false without it (the frames then still draw the cursor).
  bool Create(ITrace* trace);
  // Releases the save buffer and returns to the initial state; safe to repeat.
  void Release();

  // The canvas the thread draws on: the one the frame is about to show.
  void SetCanvas(ICanvas* canvas);
  // Draws the cursor into the frame just drawn, keeping what lies under it.
  void DrawInFrame(ICanvas* canvas);
  // Copies the whole game area of the canvas to the game window, unless switched off.
  void Present(ICanvas* canvas);
  // One pass of the cursor thread: redraws the cursor when the mouse moved.
  void ThreadPass();
  // While 0 nothing is presented and the thread draws nothing (g's SetScreenUpdate).
  void SetEnabled(int enabled);
  // A frame has been drawn; the thread waits for the first one.
  void MarkFrameSeen();

  // Where the mouse position comes from, in the game window's client coordinates: the
  // platform's mouse unless replaced (tests).
  void SetMouseSource(std::function<plat::Point()> source);

 private:
  plat::Point MousePosition() const;

  ICanvas* m_pCanvas = nullptr;
  IBitmap* m_pSaveBuffer = nullptr;
  plat::Rect m_rcLast{};
  plat::Point m_ptLast{};
  // Written outside g_csCursor, read by the cursor thread.
  std::atomic<std::int32_t> m_bFrameSeen{0};
  std::atomic<std::int32_t> m_bEnabled{1};
  std::function<plat::Point()> m_MouseSource;
};

// The mouse position kept inside the game area: x below 1 becomes 0 and above the width the
// width; y likewise with the height.
plat::Point ClampToGameArea(plat::Point point, GameArea area);

// Where the cursor at the position covers the game area, one pixel of margin all round,
// moved by minus the hot spot and cut to the area.
plat::Rect CursorRectangle(XCursor& cursor, plat::Point position, GameArea area);
