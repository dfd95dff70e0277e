/*
 * Runs the popup window that shows the chat beside the game window, and moves the chat windows
 * between their normal places and their places in the independent style. Create makes and shapes
 * the popup and loads the settings; the canvases are made separately, and drawing is skipped until
 * they exist. Redraw swaps the two canvases and hands the cleared one to the desktop, while
 * Present copies the other, filled since the previous Redraw, to the screen. The style, full
 * screen and request flags decide whether the popup may show. Positions are saved when it is
 * hidden or the style is switched off.
 */
#include "chat/ChatWindowHost.h"

#include <cstdio>
#include <utility>

#include "host/Global.h"
#include "interfaces/Canvas.h"
#include "interfaces/GameApp.h"
#include "interfaces/UserInterface.h"
#include "interfaces/WindowSystem.h"
#include "platform/DeviceContext.h"
#include "platform/Gdi.h"
#include "platform/Input.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "windowing/BitmapRegion.h"
#include "windowing/DisplayMode.h"

namespace {

constexpr const char* kWindowName = "IndepentChat";
constexpr const char* kSettingsFile = ".\\config.ini";
constexpr const char* kSettingsSection = "Option";

// Window class styles: redraw the whole window when its width or height changes.
constexpr std::uint32_t kClassVerticalRedraw = 0x0001;
constexpr std::uint32_t kClassHorizontalRedraw = 0x0002;
constexpr std::uint32_t kStyleDialogFrame = 0x00400000;

constexpr std::uint32_t kShapeBitmap = 243;
constexpr std::uint32_t kIcon = 224;
constexpr std::uint32_t kShapeTransparent = 0xFFFFFF;
constexpr std::uint32_t kShapeTolerance = 0x101010;

// The chat window sits this far left of the game window's left edge.
constexpr int kOffsetLeftOfGameWindow = 257;

// The value of the "ChatStyle" setting that turns the independent style on; it is also the default
// when the key is missing.
constexpr int kIndependentStyle = 2;

// Tells the interface root which chat command SetChatStyle sends; the new state goes with it as
// the next argument.
constexpr int kRootChatStyle = 3;

constexpr int kNormalAlpha = 128;
constexpr int kIndependentAlpha = 0;

constexpr int kToolTipLeft = 20;
constexpr int kToolTipBottomMargin = 20;

// The chat windows that may leave the game area, with their keys and where they go in the
// independent style unless the settings say otherwise.
struct ChatWindowEntry {
  // The id under which XDesktop finds the window, and the key of m_WindowRects.
  int id;
  const char* key;
  plat::Rect defaultRect;
};
// Rectangles are left, top, right, bottom: all three are 267 - 16 = 251 wide, and the first is 545
// - 382 = 163 high.
constexpr ChatWindowEntry kChatWindows[] = {
    {451, "NorWndPos", {16, 382, 267, 545}},
    {474, "SysWndPos", {16, 216, 267, 384}},
    {501, "LabaWndPos", {16, 43, 267, 216}},
};

// The fourth window, whose traits follow the style.
constexpr int kTraitWindowId = 472;

// Reads "left,top,right,bottom"; the default when the key is empty or not four numbers.
plat::Rect ReadRect(const char* key, const plat::Rect& defaultRect) {
  char text[128] = {};
  plat::ReadProfileString(kSettingsSection, key, "", text, sizeof text, kSettingsFile);
  plat::Rect rect;
  // sscanf returns how many numbers it converted. "16,382,267" gives 3, so the partly filled
  // rectangle is dropped and the default is returned whole. Whether right lies beyond left is not
  // checked.
  if (std::sscanf(text, "%d,%d,%d,%d", &rect.left, &rect.top, &rect.right, &rect.bottom) != 4) {
    return defaultRect;
  }
  return rect;
}

// Writes the format that ReadRect parses; the two must change together. Four 32-bit numbers of at
// most 11 characters and three commas make 47, well within the buffer.
void WriteRect(const char* key, const plat::Rect& rect) {
  char text[128] = {};
  std::snprintf(text, sizeof text, "%d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom);
  plat::WriteProfileString(kSettingsSection, key, text, kSettingsFile);
}

bool IsSmallClient() { return g.Layout().small; }

// The bitmap is released first, since it can only be asked for while the canvas is alive. The
// caller's pointer is cleared through the reference, so a second call does nothing and Redraw and
// Present skip the canvas.
void ReleaseCanvas(ICanvas*& canvas) {
  if (canvas == nullptr) return;
  if (IBitmap* bitmap = canvas->GetBitmap()) bitmap->Release();
  canvas->Release();
  canvas = nullptr;
}

// A canvas on a new bitmap of the chat window's size; null when the canvas cannot be made.
ICanvas* CreateChatCanvas(ITrace* trace) {
  ICanvas* canvas = nullptr;
  g.m_CanvasHelper.CreateCanvas(&canvas, trace);
  if (canvas == nullptr) return nullptr;
  IBitmap* bitmap = nullptr;
  g.m_CanvasHelper.CreateBitmap(&bitmap);
  // Without a bitmap the canvas is still returned, with a null bitmap set; ReleaseCanvas allows
  // for that.
  if (bitmap != nullptr) bitmap->Create(CChatWindowHost::kWidth, CChatWindowHost::kHeight);
  canvas->SetBitmap(bitmap);
  return canvas;
}

// A picture of the data directory, kept by the image loader.
IBitmap* LoadPicture(const char* relativePath) {
  // The loader keeps the picture, so callers must not release it and may ask for it again on each
  // redraw. A path longer than the buffer is cut off.
  char path[300] = {};
  std::snprintf(path, sizeof path, "%s\\%s", g.m_szWorkDir, relativePath);
  return CImageLoader::GetInstance()->LoadImageA(path);
}

}  // namespace

// Created on the first call. WindowProcedure finds its host here and not through the window
// handle, so messages of every window of the class act on this one object.
CChatWindowHost* GetChatWindowHost() {
  static CChatWindowHost host;
  return &host;
}

// Fails only when the window cannot be made; a missing shape bitmap or region just leaves it
// rectangular. The window stays hidden here, and ShowChatWindow or SetChatStyle brings it up.
bool CChatWindowHost::Create(plat::InstanceHandle instance, plat::WindowHandle gameWindow) {
  std::snprintf(m_szClassName, sizeof m_szClassName, "%s", kWindowName);
  std::snprintf(m_szTitle, sizeof m_szTitle, "%s", kWindowName);
  m_hInstance = instance;
  m_hGameWindow = gameWindow;
  // A second host registers the class again; the class that is there already serves it. No
  // cursor: the window draws its own hand.
  plat::RegisterWindowClass({m_szClassName, &CChatWindowHost::WindowProcedure, instance,
                             kClassHorizontalRedraw | kClassVerticalRedraw, kIcon,
                             plat::ClassCursor::None, plat::ClassBackground::Black});

  // Owned by the game window: no task bar button of its own, above the game window and
  // minimised with it.
  m_hWnd = plat::CreateTopLevelWindow(
      m_szClassName, m_szTitle,
      plat::style::Popup | plat::style::ClipChildren | kStyleDialogFrame |
          plat::style::MinimizeBox | plat::style::MaximizeBox,
      0, 0, kWidth, kHeight, instance, gameWindow);
  if (m_hWnd == nullptr) return false;
  plat::ShowWindow(m_hWnd, plat::show::Hide);

  // Replaces the creation style: the popup and dialog frame bits are no longer in the set, and the
  // system menu is added.
  plat::SetWindowStyle(m_hWnd, plat::style::ClipChildren | plat::style::SysMenu |
                                   plat::style::MinimizeBox | plat::style::MaximizeBox);
  // NoMove and NoSize make the four zeros count for nothing; the call is there for FrameChanged,
  // which makes the new style take effect on the frame.
  plat::SetWindowPosition(m_hWnd, 0, 0, 0, 0,
                          plat::position::NoMove | plat::position::NoSize |
                              plat::position::NoActivate | plat::position::FrameChanged);

  if (const plat::BitmapHandle shape = plat::LoadBitmapResource(instance, kShapeBitmap)) {
    if (const plat::RegionHandle region =
            BitmapToRegion(shape, kShapeTransparent, kShapeTolerance)) {
      const plat::DeviceContextHandle context = plat::GetWindowDeviceContext(m_hWnd);
      plat::SelectClipRegion(context, region);
      plat::ReleaseDeviceContext(m_hWnd, context);
      plat::SetWindowRegion(m_hWnd, region, true);
    }
    // The bitmap is needed only to compute the region, so it is deleted whether or not a region
    // came of it.
    plat::DeleteBitmap(shape);
  }

  // The window was created at 0,0, so it is put beside the game window before anything can show
  // it.
  Reposition();

  if (IChatClient* chat = g.GetChatClient()) chat->SetChatWindowHost(this);
  LoadSettings(CDisplayMode::GetInstance().IsFullScreen());
  return true;
}

// Full screen forces the independent style off without reading the setting. In a window, a
// "ChatStyle" of 2 or no key at all turns it on, and another number such as 1 turns it off. The
// desktop is told before LoadWindowRects applies the style to the windows.
void CChatWindowHost::LoadSettings(bool fullScreen) {
  m_bFullScreen = fullScreen ? 1 : 0;
  m_bIndependentStyle =
      !fullScreen && plat::ReadProfileInt(kSettingsSection, "ChatStyle", kIndependentStyle,
                                          kSettingsFile) == kIndependentStyle;
  if (XDesktop* const desktop = XDesktop::GetInstance()) {
    desktop->SetIndependentStyle(m_bIndependentStyle);
  }
  LoadWindowRects();
}

// Records each window's present rectangle as its normal one, so it must run while the windows
// still stand at their normal places. Windows the desktop does not know get no entry, and
// ApplyStyle then leaves them alone.
void CChatWindowHost::LoadWindowRects() {
  m_WindowRects.clear();
  XDesktop* const desktop = XDesktop::GetInstance();
  if (desktop == nullptr) return;
  for (const ChatWindowEntry& entry : kChatWindows) {
    XWindow* const window = desktop->GetWindowByID(entry.id);
    if (window == nullptr) continue;
    WindowRects& rects = m_WindowRects[entry.id];
    window->GetRect(rects.normal);
    rects.independent = ReadRect(entry.key, entry.defaultRect);
  }
  ApplyStyle();
}

// Moves the recorded windows to the places of the current style. It reads m_bIndependentStyle, so
// the flag must be set before the call; repeating the call gives the same result.
void CChatWindowHost::ApplyStyle() {
  XDesktop* const desktop = XDesktop::GetInstance();
  if (desktop == nullptr) return;
  const bool independent = m_bIndependentStyle;
  for (auto& [id, rects] : m_WindowRects) {
    XWindow* const window = desktop->GetWindowByID(id);
    if (window == nullptr) continue;
    window->SetAlpha(independent ? kIndependentAlpha : kNormalAlpha);
    window->SetRect(independent ? rects.independent : rects.normal);
  }
  // The lookup is done once and its result is kept, null included, hence a flag of its own instead
  // of a test for null.
  if (!m_bTraitWindowLooked) {
    m_pTraitWindow = desktop->GetWindowByID(kTraitWindowId);
    m_bTraitWindowLooked = true;
  }
  if (m_pTraitWindow != nullptr) {
    // The trait is changed while the window is out of the desktop, so AddWindow takes it in with
    // the new value.
    desktop->RemoveWindow(m_pTraitWindow);
    m_pTraitWindow->SetWndTraits(XWindow::kTraitChatArea, independent);
    desktop->AddWindow(m_pTraitWindow);
  }
}

// Stores the present rectangles as the independent ones, so it must run before ApplyStyle moves
// the windows back; otherwise the normal places would overwrite the user's.
void CChatWindowHost::SaveWindowPositions() {
  XDesktop* const desktop = XDesktop::GetInstance();
  if (desktop == nullptr) return;
  for (const ChatWindowEntry& entry : kChatWindows) {
    XWindow* const window = desktop->GetWindowByID(entry.id);
    if (window == nullptr) continue;
    plat::Rect rect;
    window->GetRect(rect);
    WriteRect(entry.key, rect);
    // Keeps the record in step with the file, so that switching the style on again needs no
    // reading. find is used because operator[] would add an entry with no normal rectangle for a
    // window that has none.
    if (const auto found = m_WindowRects.find(entry.id); found != m_WindowRects.end()) {
      found->second.independent = rect;
    }
  }
}

void CChatWindowHost::CreateCanvases(ITrace* trace) {
  m_pFrontCanvas = CreateChatCanvas(trace);
  m_pBackCanvas = CreateChatCanvas(trace);
}

// The desktop still holds the back canvas from the last Redraw, so it is made to let go before the
// canvases are released.
void CChatWindowHost::ReleaseCanvases() {
  if (XDesktop* const desktop = XDesktop::GetInstance()) desktop->SetChatCanvas(nullptr);
  ReleaseCanvas(m_pFrontCanvas);
  ReleaseCanvas(m_pBackCanvas);
}

// With canvas A in front and B behind, B comes to the front with what was drawn on it since the
// last call, while A is emptied, given the background and handed to the desktop for the next
// round. Present therefore shows a picture one Redraw old, but a finished one.
void CChatWindowHost::Redraw() {
  if (!IsSmallClient() || !m_bIndependentStyle || m_pFrontCanvas == nullptr ||
      m_pBackCanvas == nullptr) {
    return;
  }
  m_pFrontCanvas->Reset();
  std::swap(m_pFrontCanvas, m_pBackCanvas);
  m_pBackCanvas->FillRect({0, 0, kWidth, kHeight}, 0, draw_mode::Copy, 255);
  if (IBitmap* background = LoadPicture("Data\\Pic\\Chat\\ChatBk.bmp")) {
    m_pBackCanvas->DrawBitmap(0, 0, background, draw_mode::Transparent);
  }
  if (m_bInIndependentChat) PlaceToolTip();
  if (XDesktop* const desktop = XDesktop::GetInstance()) desktop->SetChatCanvas(m_pBackCanvas);
  // Drawn after the swap, so the hand lies on top of the finished front picture. It leaves no
  // trail, as that canvas is reset and refilled before it is drawn on again.
  if (m_bInIndependentChat) DrawHandCursor();
}

// Puts a visible tool tip at a fixed left edge and at the cursor's height, keeping its size.
void CChatWindowHost::PlaceToolTip() {
  XDesktop* const desktop = XDesktop::GetInstance();
  XWindow* const toolTip = desktop != nullptr ? desktop->GetSysToolTip() : nullptr;
  if (toolTip == nullptr || toolTip->IsVisible() == 0) return;
  plat::Rect rect;
  toolTip->GetRect(rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  rect.left = kToolTipLeft;
  rect.top = CursorInWindow().y;
  rect.right = rect.left + width;
  rect.bottom = rect.top + height;
  plat::Rect client;
  plat::GetClientRect(m_hWnd, client);
  // Moves up a tip that would pass the lower edge. With a client bottom of 500, a tip 60 high at y
  // 470 would end at 530, so its bottom becomes 500 - 20 = 480 and its top 420.
  if (rect.bottom > client.bottom) {
    rect.bottom = client.bottom - kToolTipBottomMargin;
    rect.top = rect.bottom - height;
  }
  toolTip->SetRect(rect);
}

void CChatWindowHost::Present() {
  if (!IsSmallClient() || m_pFrontCanvas == nullptr) return;
  const plat::DeviceContextHandle context = plat::GetWindowDeviceContext(m_hWnd);
  m_pFrontCanvas->BltToDC(context, 0, 0, 0, 0, kWidth, kHeight);
  plat::ReleaseDeviceContext(m_hWnd, context);
}

void CChatWindowHost::DrawHandCursor() {
  if (!IsSmallClient()) return;
  plat::Point position = CursorInWindow();
  plat::ShowSystemCursor(false);
  IBitmap* const hand = LoadPicture("Data\\Pic\\Cursor\\Hand.tga");
  if (hand == nullptr || m_pFrontCanvas == nullptr) return;
  // The cursor can lie left of or above the client area, which gives negative coordinates. At
  // -5,12 the hand is drawn at 0,12.
  if (position.x < 1) position.x = 0;
  if (position.y < 0) position.y = 0;
  m_pFrontCanvas->DrawBitmap(position.x, position.y, hand, draw_mode::Transparent);
}

plat::Point CChatWindowHost::CursorInWindow() const {
  plat::Point point;
  plat::GetCursorPosition(point);
  plat::ScreenToClient(m_hWnd, point);
  return point;
}

// Set in both places because Redraw reads the member for the tool tip and the hand, while the
// desktop keeps a state of its own.
void CChatWindowHost::SetInIndependentChat(bool inside) {
  m_bInIndependentChat = inside;
  if (XDesktop* const desktop = XDesktop::GetInstance()) desktop->SetInIndependentChat(inside);
}

bool CChatWindowHost::IsInIndependentChat() const { return m_bInIndependentChat; }

void CChatWindowHost::SetHiddenByBossKey(bool hidden) {
  if (hidden) {
    // Read before hiding, since afterwards the window would count as not visible.
    m_bShownBeforeBossKey = plat::IsWindowVisible(m_hWnd);
    plat::ShowWindow(m_hWnd, plat::show::Hide);
    return;
  }
  // The style, full screen or a request may have changed while the game was hidden.
  const bool mayShow = m_bIndependentStyle && m_bFullScreen == 0 && !m_bHiddenByRequest;
  // exchange stands first, so the remembered state is used up even when the window may not show,
  // and a later call with false does not bring it up.
  if (std::exchange(m_bShownBeforeBossKey, false) && mayShow) {
    plat::ShowWindow(m_hWnd, plat::show::Show);
  }
}

// A game window at x 500 puts the chat window at 500 - 257 = 243; at x 100 it lands at -157. When
// the game window's rectangle cannot be read, the chat window stays where it is.
void CChatWindowHost::Reposition() {
  plat::Rect game;
  if (!plat::GetWindowRect(m_hGameWindow, game)) return;
  plat::MoveWindow(m_hWnd, game.left - kOffsetLeftOfGameWindow, game.top, kWidth, kHeight, true);
}

plat::WindowHandle CChatWindowHost::GetWindow() const { return m_hWnd; }

// Remembers a request to hide, which SetHiddenByBossKey respects later. Outside the independent
// style or in full screen, any command ends up as a hide. Positions are saved only in the
// independent style, when the windows stand at their independent places.
void CChatWindowHost::ShowChatWindow(int command) {
  m_bHiddenByRequest = command == plat::show::Hide;
  const bool mayShow = m_bIndependentStyle && m_bFullScreen == 0;
  plat::ShowWindow(m_hWnd, mayShow ? command : plat::show::Hide);
  if (m_bIndependentStyle && command == plat::show::Hide) SaveWindowPositions();
}

// The flag is set first because ShowChatWindow and ApplyStyle read it. When switching off,
// positions are saved before ApplyStyle moves the windows, and the window is hidden directly, so
// this does not count as a request to hide.
void CChatWindowHost::SetChatStyle(bool on) {
  m_bIndependentStyle = on;
  if (XDesktop* const desktop = XDesktop::GetInstance()) desktop->SetIndependentStyle(on);
  if (g.m_pUIRoot != nullptr) g.m_pUIRoot->OnCommand(root_command::Chat, kRootChatStyle, on, 0);
  if (on) {
    ShowChatWindow(plat::show::Show);
  } else {
    SaveWindowPositions();
    plat::ShowWindow(m_hWnd, plat::show::Hide);
  }
  ApplyStyle();
}

bool CChatWindowHost::GetChatStyle() { return m_bIndependentStyle; }

// Entering full screen switches the independent style off, which also saves the positions. Leaving
// it only clears the flag; the style stays off until SetChatStyle or LoadSettings sets it.
void CChatWindowHost::SetFullScreenMode(int on) {
  m_bFullScreen = on;
  if (on != 0 && m_bIndependentStyle) SetChatStyle(false);
}

int CChatWindowHost::GetFullScreenMode() { return m_bFullScreen; }

// The game application sees each message first, and the default procedure still gets it at the
// end, also after the two messages handled here.
plat::LResult CChatWindowHost::WindowProcedure(plat::WindowHandle window, std::uint32_t message,
                                               plat::WParam wParam, plat::LParam lParam) {
  if (g.m_pGameApp != nullptr) g.m_pGameApp->OnWindowMessage({window, message, wParam, lParam});
  CChatWindowHost* const host = GetChatWindowHost();
  if (message == plat::msg::SetCursor) {
    host->DrawHandCursor();
    host->Redraw();
  } else if (message == kChatWindowReposition) {
    host->Reposition();
  }
  return plat::DefaultWindowProcedure(window, message, wParam, lParam);
}
