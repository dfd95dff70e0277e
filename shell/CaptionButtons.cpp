/*
 * Draws bitmap buttons onto a window and turns mouse presses, moves and releases into clicks.
 * Buttons are added first, then Attach loads their bitmaps and stores window and handler. Press
 * remembers the button it hit, Hover lets that button rise and sink, and Release reports a click
 * when the mouse is still on it. Rectangles and mouse points must both be in window coordinates,
 * as the buttons are drawn through a whole-window context.
 */
#include "shell/CaptionButtons.h"

#include <utility>

#include "platform/DeviceContext.h"
#include "platform/Input.h"
#include "platform/Modules.h"
#include "platform/Resources.h"

CCaptionButtons g_CaptionButtons;

namespace {

bool Contains(const plat::Rect& rect, const plat::Point& point) {
  // The right and bottom edges are outside, so buttons that share an edge do not overlap.
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
         point.y < rect.bottom;
}

}  // namespace

// The order of adding gives the index that the click handler receives. The button draws nothing
// until Attach loads its bitmaps.
void CCaptionButtons::AddButton(const plat::Rect& rect, std::uint32_t normalBitmap,
                                std::uint32_t pressedBitmap) {
  Button button;
  button.rect = rect;
  button.normalId = normalBitmap;
  button.pressedId = pressedBitmap;
  m_Buttons.push_back(std::move(button));
}

void CCaptionButtons::Attach(plat::WindowHandle window, ClickHandler clickHandler) {
  m_hWnd = window;
  m_ClickHandler = std::move(clickHandler);
  const plat::InstanceHandle instance = plat::ExecutableInstance();
  for (Button& button : m_Buttons) {
    button.normal.reset(plat::LoadBitmapResource(instance, button.normalId));
    button.pressed.reset(plat::LoadBitmapResource(instance, button.pressedId));
  }
}

int CCaptionButtons::HitTest(const plat::Point& point) const {
  // Where buttons overlap, the one added first wins.
  for (std::size_t i = 0; i < m_Buttons.size(); ++i) {
    if (Contains(m_Buttons[i].rect, point)) return static_cast<int>(i);
  }
  return -1;
}

void CCaptionButtons::DrawButton(int index, plat::DeviceContextHandle context) {
  const Button& button = m_Buttons[static_cast<std::size_t>(index)];
  plat::BitmapObject* const bitmap = button.state == 0 ? button.normal.get() : button.pressed.get();
  if (bitmap == nullptr) return;
  std::int32_t width = 0;
  std::int32_t height = 0;
  // The size drawn is the bitmap's; the rectangle gives just the position and the area that reacts
  // to the mouse.
  plat::GetBitmapSize(bitmap, width, height);
  plat::DrawBitmap(context, button.rect.left, button.rect.top, width, height, bitmap, 0, 0);
}

void CCaptionButtons::DrawButtonOnWindow(int index) {
  const plat::DeviceContextHandle context = plat::GetWholeWindowDeviceContext(m_hWnd);
  if (context == nullptr) return;
  DrawButton(index, context);
  plat::ReleaseDeviceContext(m_hWnd, context);
}

void CCaptionButtons::DrawAll(plat::DeviceContextHandle context) {
  for (std::size_t i = 0; i < m_Buttons.size(); ++i) DrawButton(static_cast<int>(i), context);
}

void CCaptionButtons::Press(const plat::Point& point) {
  m_bPressed = true;
  const int index = HitTest(point);
  if (index < 0) return;
  m_nCurrent = index;
  m_Buttons[static_cast<std::size_t>(index)].state = 1;
  DrawButtonOnWindow(index);
  plat::UpdateWindow(m_hWnd);
  // With the capture, moves and the release arrive even when the mouse leaves the window.
  plat::SetMouseCapture(m_hWnd);
}

void CCaptionButtons::Hover(const plat::Point& point) {
  const int index = HitTest(point);
  if (index < 0) {
    // Off every button: a pressed button pops back up until the mouse returns to it.
    if (m_nCurrent >= 0 && m_Buttons[static_cast<std::size_t>(m_nCurrent)].state == 1) {
      m_Buttons[static_cast<std::size_t>(m_nCurrent)].state = 0;
      DrawButtonOnWindow(m_nCurrent);
    }
  } else if (index == m_nCurrent && m_bPressed &&
             m_Buttons[static_cast<std::size_t>(index)].state == 0) {
    m_Buttons[static_cast<std::size_t>(index)].state = 1;
    DrawButtonOnWindow(index);
  }
}

void CCaptionButtons::Release(const plat::Point& point) {
  m_bPressed = false;
  // The press hit no button, so there is no capture to give back.
  if (m_nCurrent < 0) return;
  Button& button = m_Buttons[static_cast<std::size_t>(m_nCurrent)];
  if (button.state == 1) {
    button.state = 0;
    DrawButtonOnWindow(m_nCurrent);
  }
  plat::ReleaseMouseCapture();
  // The press is fully cleared before the handler runs, so the handler finds no button held.
  // Pressing button 1 and releasing over button 2 calls nothing.
  const int clicked = m_nCurrent;
  m_nCurrent = -1;
  if (HitTest(point) == clicked && m_ClickHandler) m_ClickHandler(clicked);
}
