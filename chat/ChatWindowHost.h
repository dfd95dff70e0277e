#pragma once

#include <atomic>
#include <cstdint>
#include <map>

#include "interfaces/ChatClient.h"
#include "platform/Handles.h"
#include "platform/Messages.h"
#include "platform/Window.h"

class ICanvas;
class ITrace;
class XWindow;

// The separate window that carries the chat windows beside the 800x600 game window.
// GetChatWindowHost() gives the one host; the chat module sees it as IChatWindowHost.
class CChatWindowHost : public IChatWindowHost {
 public:
  // The chat window's size.
  static constexpr int kWidth = 290;
  static constexpr int kHeight = 559;

  // Creates the window (hidden), loads the style and the chat windows' rectangles; false when
  // the window cannot be created.
  bool Create(plat::InstanceHandle instance, plat::WindowHandle gameWindow);
  // Reads the style (off while the game is full-screen) and the chat windows' rectangles
  // from config.ini and puts the chat windows where the style wants them (the end of Create).
  void LoadSettings(bool fullScreen);
  void CreateCanvases(ITrace* trace);
  void ReleaseCanvases();
  // Frame step: redraw into the back canvas when the independent style is on, and present.
  void Redraw();
  void Present();
  void SetInIndependentChat(bool inside);
  bool IsInIndependentChat() const;
  // Boss key: hides the window (hidden), or shows it again when it was shown before the boss
  // key hid it and may still be shown.
  void SetHiddenByBossKey(bool hidden);
  // Follows the game window (private message 2036).
  void Reposition();
  plat::WindowHandle GetWindow() const;

  void ShowChatWindow(int command) override;
  void SetChatStyle(bool on) override;
  bool GetChatStyle() override;
  void SetFullScreenMode(int on) override;
  int GetFullScreenMode() override;

 private:
  // Where a chat window goes in the normal and in the independent style.
  struct WindowRects {
    plat::Rect normal;
    plat::Rect independent;
  };

  // Every message goes to the game application first; the window itself only follows the
  // game window and shows the hand cursor.
  static plat::LResult WindowProcedure(plat::WindowHandle window, std::uint32_t message,
                                       plat::WParam wParam, plat::LParam lParam);

  void LoadWindowRects();
  void ApplyStyle();
  void SaveWindowPositions();
  void PlaceToolTip();
  // The mouse is over the chat window: the hand cursor instead of the system's.
  void DrawHandCursor();
  plat::Point CursorInWindow() const;

  char m_szClassName[64] = "SysWindow";
  char m_szTitle[64] = "SysWindow";
  plat::InstanceHandle m_hInstance = nullptr;
  plat::WindowHandle m_hWnd = nullptr;
  plat::WindowHandle m_hGameWindow = nullptr;
  ICanvas* m_pFrontCanvas = nullptr;
  ICanvas* m_pBackCanvas = nullptr;
  // Read by the cursor thread.
  std::atomic<bool> m_bInIndependentChat{false};
  std::atomic<bool> m_bIndependentStyle{false};
  std::int32_t m_bFullScreen = 0;
  bool m_bHiddenByRequest = true;
  bool m_bShownBeforeBossKey = false;
  std::map<int, WindowRects> m_WindowRects;
  // Window 472, whose traits follow the style; looked up once.
  XWindow* m_pTraitWindow = nullptr;
  bool m_bTraitWindowLooked = false;
};

CChatWindowHost* GetChatWindowHost();

// The private message that makes the chat window follow the game window.
inline constexpr std::uint32_t kChatWindowReposition = 2036;
