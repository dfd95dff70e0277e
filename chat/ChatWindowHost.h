#pragma once

#include <cstdint>

#include "interfaces/ChatClient.h"
#include "platform/Handles.h"

class ITrace;

// The separate window that carries the chat windows beside the 800x600 game window.
// GetChatWindowHost() gives the one host; the chat module sees it as IChatWindowHost.
class CChatWindowHost : public IChatWindowHost {
 public:
  // Creates the window (hidden), loads the style and the chat windows' rectangles; false when
  // the window cannot be created.
  bool Create(plat::InstanceHandle instance, plat::WindowHandle gameWindow);
  void CreateCanvases(ITrace* trace);
  void ReleaseCanvases();
  // Frame step: redraw into the back canvas when the independent style is on, and present.
  void Redraw();
  void Present();
  void SetInIndependentChat(bool inside);
  bool IsInIndependentChat() const;
  // Boss key: shows or hides the window, respecting a hide by request.
  void ToggleVisibility();
  // Follows the game window (private message 2036).
  void Reposition();
  plat::WindowHandle GetWindow() const;

  void ShowChatWindow(int command) override;
  void SetChatStyle(bool on) override;
  bool GetChatStyle() override;
  void SetFullScreenMode(int on) override;
  int GetFullScreenMode() override;
};

CChatWindowHost* GetChatWindowHost();

// The private message that makes the chat window follow the game window.
inline constexpr std::uint32_t kChatWindowReposition = 2036;
