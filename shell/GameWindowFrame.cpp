/*
 * Gives the client area its place inside the skin, makes the frame act as a caption, paints it and
 * passes the mouse to g_CaptionButtons. Positions are compared in window coordinates, counted from
 * the window's outer top-left corner, as are the layout's client rectangle and the buttons'
 * rectangles. Non-client messages carry screen positions and client messages client positions, so
 * each kind has its own conversion.
 */
#include "shell/GameWindowFrame.h"

#include "host/Global.h"
#include "platform/DeviceContext.h"
#include "platform/Gdi.h"
#include "platform/Modules.h"
#include "platform/Resources.h"
#include "platform/Window.h"
#include "shell/CaptionButtons.h"
#include "shell/GameWindow.h"

namespace {

// The right and bottom edges lie outside: a rectangle from 0 to 800 contains 799 but not 800.
bool Contains(const plat::Rect& rect, const plat::Point& point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
         point.y < rect.bottom;
}

plat::Point ScreenToWindow(plat::WindowHandle window, plat::Point point) {
  plat::Rect windowRect;
  plat::GetWindowRect(window, windowRect);
  return plat::Point{point.x - windowRect.left, point.y - windowRect.top};
}

// Goes by way of the screen position, since the client area starts inside the window. Over the
// frame above it y is negative, hence the signed words.
plat::Point ClientToWindow(plat::WindowHandle window, plat::LParam lParam) {
  plat::Point point{plat::SignedLowWord(lParam), plat::SignedHighWord(lParam)};
  plat::ClientToScreen(window, point);
  return ScreenToWindow(window, point);
}

// Signed, because a monitor left of the primary one has negative positions: a low word of 0xFFF6
// is -10, not 65526.
plat::Point ScreenPointOf(plat::LParam lParam) {
  return plat::Point{plat::SignedLowWord(lParam), plat::SignedHighWord(lParam)};
}

}  // namespace

void FillGameWindowSizeLimits(plat::MinMaxInfo& info) {
  const ClientLayout& layout = g.Layout();
  const plat::Point size{layout.windowWidth, layout.windowHeight};
  info.minTrackSize = size;
  info.maxTrackSize = size;
  info.maxSize = size;
}

plat::LResult OnGameWindowCalcSize(plat::WindowHandle window, plat::WParam wParam,
                                   plat::LParam lParam) {
  // When wParam is true, lParam points to a larger structure, but its first member is the same
  // proposed rectangle, so one cast serves both cases.
  if (auto* proposed = reinterpret_cast<plat::Rect*>(lParam)) {
    const ClientLayout& layout = g.Layout();
    proposed->left += layout.clientRect.left;
    proposed->top += layout.clientRect.top;
    // With a window 1000 wide and a client right edge of 990, the right side moves in by 10.
    proposed->right -= layout.windowWidth - layout.clientRect.right;
    proposed->bottom -= layout.windowHeight - layout.clientRect.bottom;
  }
  return plat::DefaultWindowProcedure(window, plat::msg::NcCalcSize, wParam, lParam);
}

plat::LResult OnGameWindowHitTest(plat::WindowHandle window, plat::WParam wParam,
                                  plat::LParam lParam) {
  const ClientLayout& layout = g.Layout();
  const plat::Point point = ScreenToWindow(window, ScreenPointOf(lParam));
  const plat::Rect wholeWindow{0, 0, layout.windowWidth, layout.windowHeight};
  if (Contains(wholeWindow, point) && !Contains(layout.clientRect, point)) return plat::hit::Caption;
  return plat::DefaultWindowProcedure(window, plat::msg::NcHitTest, wParam, lParam);
}

plat::LResult OnGameWindowFramePaint(plat::WindowHandle window) {
  const ClientLayout& layout = g.Layout();
  const plat::DeviceContextHandle context = plat::GetWholeWindowDeviceContext(window);
  if (context == nullptr) return 0;
  // Keeps the skin from painting over the game's picture.
  plat::ExcludeClipRect(context, layout.clientRect);
  if (plat::BitmapHandle skin =
          plat::LoadBitmapResource(plat::ExecutableInstance(), layout.skinBitmap)) {
    std::int32_t width = 0;
    std::int32_t height = 0;
    plat::GetBitmapSize(skin, width, height);
    plat::DrawBitmap(context, 0, 0, width, height, skin, 0, 0);
    plat::DeleteBitmap(skin);
  }
  // Comes after the skin, which would cover the buttons; they are drawn even when the skin cannot
  // be loaded.
  g_CaptionButtons.DrawAll(context);
  plat::ReleaseDeviceContext(window, context);
  return 0;
}

plat::LResult OnGameWindowFrameButtonDown(plat::WindowHandle window, plat::WParam wParam,
                                          plat::LParam lParam) {
  // A press on a caption button takes the mouse capture, so the default handling leaves the
  // window where it is and the release comes here.
  g_CaptionButtons.Press(ScreenToWindow(window, ScreenPointOf(lParam)));
  return plat::DefaultWindowProcedure(window, plat::msg::NcLButtonDown, wParam, lParam);
}

void OnGameWindowMouseMove(plat::WindowHandle window, plat::LParam lParam) {
  g_CaptionButtons.Hover(ClientToWindow(window, lParam));
}

void OnGameWindowButtonUp(plat::WindowHandle window, plat::LParam lParam) {
  g_CaptionButtons.Release(ClientToWindow(window, lParam));
}
