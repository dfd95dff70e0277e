/*
 * Keeps the stack of windows, draws them bottom to top on the main or the chat canvas, and holds
 * the tooltip and the current cursor. Windows, canvases and cursors set from outside are bare
 * pointers that the desktop never deletes. Each listed window points back to the desktop, so every
 * path that drops a window also clears that link. Close makes GetInstance return null until Open
 * is called.
 */
#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "interfaces/WindowSystem.h"
#include "modules/Canvas/BitmapObject.h"

namespace {

// The arrow: 'X' black, '.' white, ' ' clear. Its tip is the top-left pixel.
constexpr std::array<std::string_view, 17> kArrow{
    "X          ", "XX         ", "X.X        ", "X..X       ", "X...X      ", "X....X     ",
    "X.....X    ", "X......X   ", "X.......X  ", "X........X ", "X.....XXXXX", "X..X..X    ",
    "X.X X..X   ", "XX  X..X   ", "X    X..X  ", "     X..X  ", "      XX   "};

// Turns the text picture into 16-bit pixels, row by row. Clear cells get the colour key, which the
// transparent draw mode is meant to leave out. If Create fails, the image is left without the
// arrow.
void PaintArrow(CBitmap& image) {
  const int width = static_cast<int>(kArrow[0].size());
  const int height = static_cast<int>(kArrow.size());
  if (!image.Create(width, height)) return;
  std::uint16_t* pixels = image.GetPixels();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const char cell = kArrow[y][x];
      pixels[y * width + x] = cell == 'X'   ? Rgb565(0, 0, 0)
                              : cell == '.' ? Rgb565(255, 255, 255)
                                            : kColourKey;
    }
  }
}

// The tooltip's id: no window of the user interface uses a negative one.
constexpr int kToolTipId = -1;

}  // namespace

// The arrow's image is declared before the cursor that points to it, so it is destroyed after it.
// The tooltip is not in the window list: it is drawn separately and GetWindowByID does not find
// it.
struct XDesktop::State {
  std::vector<XWindow*> windows;  // bottom to top
  ICanvas* canvas = nullptr;
  ICanvas* chatCanvas = nullptr;
  bool inIndependentChat = false;
  bool independentStyle = false;
  XWindow toolTip{kToolTipId, {0, 0, 160, 20}, ""};
  CBitmap arrowImage;
  XCursor arrow;
  XCursor* currentCursor = &arrow;
};

XDesktop::XDesktop() : m_state(std::make_unique<State>()) {
  PaintArrow(m_state->arrowImage);
  const int width = m_state->arrowImage.GetWidth();
  const int height = m_state->arrowImage.GetHeight();
  // XCursor::DrawOn centres the picture, and this negative hot spot undoes that: the arrow is 11
  // by 17, so the hot spot is (-5, -8) and the tip lands exactly on the cursor's position.
  m_state->arrow.SetImage(&m_state->arrowImage, {-(width / 2), -(height / 2)});
}

XDesktop::~XDesktop() {
  // A window that outlives the desktop would otherwise call RemoveWindow on a destroyed object
  // from its own destructor.
  for (XWindow* window : m_state->windows) window->m_desktop = nullptr;
}

namespace {

// Closed: the window system has ended (or not started), and there is no desktop to be had.
bool g_closed = false;

}  // namespace

XDesktop* XDesktop::GetInstance() {
  static XDesktop desktop;
  return g_closed ? nullptr : &desktop;
}

// Detaches all windows and forgets both canvases before closing. A second call finds no instance
// and does nothing. The style flags and the current cursor keep their values, and Open does not
// bring the windows back.
void XDesktop::Close() {
  XDesktop* const desktop = GetInstance();
  if (desktop == nullptr) return;
  for (XWindow* window : desktop->m_state->windows) window->m_desktop = nullptr;
  desktop->m_state->windows.clear();
  desktop->m_state->canvas = nullptr;
  desktop->m_state->chatCanvas = nullptr;
  g_closed = true;
}

void XDesktop::Open() { g_closed = false; }

bool XDesktop::AddWindow(XWindow* window) {
  if (window == nullptr) return false;
  // Erasing first keeps each window in the list once, so adding a listed window again moves it to
  // the top.
  std::erase(m_state->windows, window);
  m_state->windows.push_back(window);
  window->m_desktop = this;
  return true;
}

bool XDesktop::RemoveWindow(XWindow* window) {
  // The pointer is only compared here, so null or an unlisted window gives false without being
  // dereferenced.
  if (std::erase(m_state->windows, window) == 0) return false;
  window->m_desktop = nullptr;
  return true;
}

XWindow* XDesktop::GetWindowByID(int id) {
  // With a duplicate id, the window nearest the bottom is found.
  const auto found = std::find_if(m_state->windows.begin(), m_state->windows.end(),
                                  [id](const XWindow* window) { return window->GetID() == id; });
  return found != m_state->windows.end() ? *found : nullptr;
}

void XDesktop::SetChatCanvas(ICanvas* canvas) { m_state->chatCanvas = canvas; }

void XDesktop::DrawWindows() {
  State& state = *m_state;
  const bool chatCanvasInUse = state.independentStyle && state.chatCanvas != nullptr;
  // A copy: a window's drawing may add or remove windows.
  const std::vector<XWindow*> windows = state.windows;
  // A window added during this pass is first drawn in the next one.
  for (XWindow* window : windows) {
    if (window->IsVisible() == 0) continue;
    const bool inChatArea =
        chatCanvasInUse && (window->GetWndTraits() & XWindow::kTraitChatArea) != 0;
    ICanvas* target = inChatArea ? state.chatCanvas : state.canvas;
    if (target != nullptr) window->Draw(target);
  }
  // Drawn after the windows so that it lies above them.
  if (state.toolTip.IsVisible() == 0) return;
  // The chat window host moves the tooltip into the chat window while the mouse is there.
  ICanvas* target = chatCanvasInUse && state.inIndependentChat ? state.chatCanvas : state.canvas;
  if (target != nullptr) state.toolTip.Draw(target);
}

void XDesktop::SetCanvas(ICanvas* canvas) { m_state->canvas = canvas; }

XCursor* XDesktop::GetCurrentCursor() { return m_state->currentCursor; }

XWindow* XDesktop::GetSysToolTip() { return &m_state->toolTip; }

void XDesktop::SetInIndependentChat(bool inChat) { m_state->inIndependentChat = inChat; }

void XDesktop::SetIndependentStyle(bool on) { m_state->independentStyle = on; }

ICanvas* XDesktop::GetCanvas() const { return m_state->canvas; }

ICanvas* XDesktop::GetChatCanvas() const { return m_state->chatCanvas; }

bool XDesktop::IsInIndependentChat() const { return m_state->inIndependentChat; }

bool XDesktop::IsIndependentStyle() const { return m_state->independentStyle; }

void XDesktop::SetCurrentCursor(XCursor* cursor) { m_state->currentCursor = cursor; }
