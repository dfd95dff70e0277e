/*
 * Paints the mouse cursor in software for two callers: the frame, which draws it into a finished
 * canvas and shows the whole game area, and the cursor thread, which moves it on that canvas
 * between frames. Both use the canvas pointer, the save buffer and m_rcLast, the rectangle whose
 * pixels the buffer holds. Buffer and rectangle must change together, or a restore puts the wrong
 * pixels back. PresentFrame and RunCursorThread hold g_csCursor around their drawing calls.
 */
#include "shell/CursorDrawer.h"

#include <algorithm>

#include "chat/ChatWindowHost.h"
#include "host/Global.h"
#include "interfaces/Canvas.h"
#include "interfaces/WindowSystem.h"
#include "platform/DeviceContext.h"
#include "platform/Input.h"
#include "shell/ProcessState.h"
#include "shell/WindowProcedure.h"

namespace {

int Width(const plat::Rect& rect) { return rect.right - rect.left; }
int Height(const plat::Rect& rect) { return rect.bottom - rect.top; }

// The result can be negative or beyond the client area while the mouse is outside the window;
// MousePosition clamps it.
plat::Point PlatformMousePosition() {
  plat::Point point;
  plat::GetCursorPosition(point);
  plat::ScreenToClient(g.m_hWnd, point);
  return point;
}

// Copies a block of the canvas to the same place in the game window's client area.
void PresentBlock(ICanvas* canvas, const plat::Rect& block) {
  const plat::DeviceContextHandle context = plat::GetWindowDeviceContext(g.m_hWnd);
  canvas->BltToDC(context, block.left, block.top, block.left, block.top, Width(block),
                  Height(block));
  plat::ReleaseDeviceContext(g.m_hWnd, context);
}

}  // namespace

plat::Point ClampToGameArea(plat::Point point, GameArea area) {
  if (point.x < 1) point.x = 0;
  if (point.x > area.width) point.x = area.width;
  if (point.y < 1) point.y = 0;
  if (point.y > area.height) point.y = area.height;
  return point;
}

plat::Rect CursorRectangle(XCursor& cursor, plat::Point position, GameArea area) {
  // This also fixes where the cursor is drawn: ThreadPass calls DrawOn later without setting the
  // position itself.
  cursor.SetPosition(position.x, position.y);
  plat::Rect rect;
  cursor.GetRect(rect);
  if (IBitmap* image = cursor.GetImage()) {
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    // Left and top are taken as the centre of the picture. With left 100, a width of 32 and a hot
    // spot x of 4, left becomes 100 - 17 = 83 and right 83 + 34 = 117; the hot spot then shifts
    // them to 79 and 113.
    rect.left -= width / 2 + 1;
    rect.top -= height / 2 + 1;
    rect.right = rect.left + width + 2;
    rect.bottom = rect.top + height + 2;
    WndPoint hotSpot;
    cursor.GetHotSpot(hotSpot);
    rect.left -= hotSpot.x;
    rect.right -= hotSpot.x;
    rect.top -= hotSpot.y;
    rect.bottom -= hotSpot.y;
  }
  if (rect.left < 1) rect.left = 0;
  if (rect.top < 1) rect.top = 0;
  if (rect.right > area.width) rect.right = area.width;
  if (rect.bottom > area.height) rect.bottom = area.height;
  return rect;
}

bool CCursorDrawer::Create(ITrace*) {
  if (m_pSaveBuffer == nullptr) g.m_CanvasHelper.CreateBitmap(&m_pSaveBuffer);
  if (m_pSaveBuffer == nullptr) return false;
  if (!m_pSaveBuffer->Create(kSaveBufferSize, kSaveBufferSize)) {
    // The object is dropped again when its pixels cannot be made, so a non-null m_pSaveBuffer
    // means a usable buffer to the other methods.
    m_pSaveBuffer->Release();
    m_pSaveBuffer = nullptr;
    return false;
  }
  return true;
}

void CCursorDrawer::Release() {
  if (m_pSaveBuffer != nullptr) m_pSaveBuffer->Release();
  m_pSaveBuffer = nullptr;
  // The canvas is only borrowed, so it is forgotten here and not released.
  m_pCanvas = nullptr;
  m_rcLast = {};
  m_ptLast = {};
  m_bFrameSeen = 0;
  m_bEnabled = 1;
}

void CCursorDrawer::SetCanvas(ICanvas* canvas) {
  if (g_bCursorThreadRun != 0) m_pCanvas = canvas;
}

void CCursorDrawer::DrawInFrame(ICanvas* canvas) {
  XCursor* const cursor = XDesktop::GetInstance()->GetCurrentCursor();
  if (cursor == nullptr || canvas == nullptr) return;
  const plat::Point position = MousePosition();
  // Needed for the case without the thread or buffer, where CursorRectangle, which also sets the
  // position, is skipped.
  cursor->SetPosition(position.x, position.y);
  if (g_bCursorThreadRun != 0 && m_pSaveBuffer != nullptr) {
    // The background is saved before DrawOn; afterwards the buffer would pick up the cursor itself
    // and a restore would leave its image behind.
    m_rcLast = CursorRectangle(*cursor, position, g.Layout().gameArea);
    m_pSaveBuffer->CopyRect(0, 0, Width(m_rcLast), Height(m_rcLast), canvas, m_rcLast.left,
                            m_rcLast.top, draw_mode::Copy);
  }
  cursor->DrawOn(canvas);
}

void CCursorDrawer::Present(ICanvas* canvas) {
  if (m_bEnabled == 0 || canvas == nullptr) return;
  const GameArea area = g.Layout().gameArea;
  PresentBlock(canvas, {0, 0, area.width, area.height});
}

void CCursorDrawer::ThreadPass() {
  CChatWindowHost* const chat = GetChatWindowHost();
  if (chat->GetChatStyle() && chat->IsInIndependentChat()) return;
  if (plat::IsMinimized(g.m_hWnd)) return;
  if (m_bEnabled == 0 || m_bFrameSeen == 0 || g_bCursorThreadRun == 0 || g_bAppActive == 0) {
    return;
  }
  if (m_pCanvas == nullptr || m_pSaveBuffer == nullptr) return;

  const plat::Point position = MousePosition();
  // Positions are compared after clamping, so a mouse going from x = -5 to x = -9 at the same
  // height counts as unmoved.
  if (position.x == m_ptLast.x && position.y == m_ptLast.y) return;
  m_ptLast = position;

  XCursor* const cursor = XDesktop::GetInstance()->GetCurrentCursor();
  if (cursor == nullptr) return;
  const plat::Rect oldRect = m_rcLast;
  const plat::Rect newRect = CursorRectangle(*cursor, position, g.Layout().gameArea);

  IBitmap* const picture = m_pCanvas->GetBitmap();
  // The order is restore, save, draw. On a small move the two rectangles overlap, and saving first
  // would copy the old cursor image into the buffer.
  if (picture != nullptr) {
    picture->CopyRect(oldRect.left, oldRect.top, Width(oldRect), Height(oldRect), m_pSaveBuffer,
                      0, 0, draw_mode::Copy);
  }
  // One copy of the enclosing rectangle makes the erased and the redrawn cursor reach the window
  // together: 79 to 113 and 84 to 118 give 79 to 118.
  const plat::Rect changed{std::min(oldRect.left, newRect.left), std::min(oldRect.top, newRect.top),
                           std::max(oldRect.right, newRect.right),
                           std::max(oldRect.bottom, newRect.bottom)};
  m_rcLast = newRect;
  m_pSaveBuffer->CopyRect(0, 0, Width(newRect), Height(newRect), picture, newRect.left,
                          newRect.top, draw_mode::Copy);
  cursor->DrawOn(m_pCanvas);
  PresentBlock(m_pCanvas, changed);
}

void CCursorDrawer::SetEnabled(int enabled) { m_bEnabled = enabled; }

void CCursorDrawer::MarkFrameSeen() { m_bFrameSeen = 1; }

void CCursorDrawer::SetMouseSource(std::function<plat::Point()> source) {
  m_MouseSource = std::move(source);
}

plat::Point CCursorDrawer::MousePosition() const {
  // An empty source selects the platform's mouse; either result is clamped.
  const plat::Point client = m_MouseSource ? m_MouseSource() : PlatformMousePosition();
  return ClampToGameArea(client, g.Layout().gameArea);
}
