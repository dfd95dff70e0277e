/*
 * Keeps a cursor's position, hot spot and picture and draws the picture from them; the picture is
 * a bare pointer that is not deleted here.
 */
#include "interfaces/WindowSystem.h"

XCursor::XCursor() = default;

XCursor::~XCursor() = default;

void XCursor::GetRect(plat::Rect& rect) {
  const int width = m_image != nullptr ? m_image->GetWidth() : 0;
  const int height = m_image != nullptr ? m_image->GetHeight() : 0;
  rect = {m_position.x, m_position.y, m_position.x + width, m_position.y + height};
}

WndPoint XCursor::GetHotSpot(WndPoint& point) {
  point = m_hotSpot;
  return point;
}

IBitmap* XCursor::GetImage() { return m_image; }

void XCursor::DrawOn(ICanvas* canvas) {
  if (canvas == nullptr || m_image == nullptr) return;
  // Centres the picture on the position, then subtracts the hot spot: at width 11 and hot spot -5,
  // x - 5 + 5 is x.
  const int x = m_position.x - m_image->GetWidth() / 2 - m_hotSpot.x;
  const int y = m_position.y - m_image->GetHeight() / 2 - m_hotSpot.y;
  canvas->DrawBitmap(x, y, m_image, draw_mode::Transparent);
}

void XCursor::SetPosition(int x, int y) { m_position = {x, y}; }

void XCursor::SetImage(IBitmap* image, WndPoint hotSpot) {
  m_image = image;
  m_hotSpot = hotSpot;
}
