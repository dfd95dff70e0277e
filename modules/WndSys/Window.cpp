/*
 * Holds a window's rectangle, title, alpha, traits and visibility, and draws it as a blended panel
 * with a border and title. Draw does not look at visibility; XDesktop::DrawWindows checks it
 * first.
 */
#include <algorithm>

#include "interfaces/WindowSystem.h"

namespace {

const std::uint16_t kBackground = Rgb565(24, 32, 56);
const std::uint16_t kBorder = Rgb565(150, 160, 200);
const std::uint16_t kTitle = Rgb565(255, 255, 255);

}  // namespace

XWindow::XWindow(int id, const plat::Rect& rect, const char* title)
    : m_id(id), m_rect(rect), m_title(title != nullptr ? title : "") {}

XWindow::~XWindow() {
  // Takes the window off the desktop's list, which would otherwise keep a dangling pointer.
  if (m_desktop != nullptr) m_desktop->RemoveWindow(this);
}

void XWindow::SetRect(const plat::Rect& rect) { m_rect = rect; }

void XWindow::GetRect(plat::Rect& rect) { rect = m_rect; }

void XWindow::Draw(ICanvas* canvas) {
  if (canvas == nullptr) return;
  const plat::Rect& r = m_rect;
  canvas->FillRect(r, kBackground, draw_mode::Blend, m_alpha);
  // The border is four opaque one-pixel strips inside the rectangle, drawn over the background:
  // with top 0 and bottom 20, the lower strip spans 19 to 20.
  canvas->FillRect({r.left, r.top, r.right, r.top + 1}, kBorder, draw_mode::Copy, 255);
  canvas->FillRect({r.left, r.bottom - 1, r.right, r.bottom}, kBorder, draw_mode::Copy, 255);
  canvas->FillRect({r.left, r.top, r.left + 1, r.bottom}, kBorder, draw_mode::Copy, 255);
  canvas->FillRect({r.right - 1, r.top, r.right, r.bottom}, kBorder, draw_mode::Copy, 255);
  if (!m_title.empty()) canvas->DrawText(r.left + 4, r.top + 3, m_title.c_str(), kTitle);
}

int XWindow::IsVisible() const { return m_visible ? 1 : 0; }

void XWindow::SetAlpha(int alpha) { m_alpha = std::clamp(alpha, 0, 255); }

void XWindow::SetWndTraits(std::uint32_t traits, bool on) {
  // Changes only the bits given in traits; the others keep their state.
  m_traits = on ? (m_traits | traits) : (m_traits & ~traits);
}

void XWindow::Show(bool visible) { m_visible = visible; }

int XWindow::GetID() const { return m_id; }

int XWindow::GetAlpha() const { return m_alpha; }

std::uint32_t XWindow::GetWndTraits() const { return m_traits; }

void XWindow::SetTitle(const char* title) { m_title = title != nullptr ? title : ""; }

// The pointer is good only until the title changes or the window ends.
const char* XWindow::GetTitle() const { return m_title.c_str(); }
