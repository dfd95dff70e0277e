#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Gdi.h"
#include "platform/Handles.h"
#include "platform/Messages.h"
#include "platform/Window.h"

// The skinned frame's own caption buttons (minimise, maximise, close): drawn from bitmap
// pairs, pressed with the left button and clicked when the button goes up over the button it
// went down on. Points are in window coordinates (the frame's top-left corner is 0, 0).
class CCaptionButtons {
 public:
  using ClickHandler = std::function<void(int index)>;

  void AddButton(const plat::Rect& rect, std::uint32_t normalBitmap, std::uint32_t pressedBitmap);
  // Takes the window and the click handler and loads every button's pictures.
  void Attach(plat::WindowHandle window, ClickHandler clickHandler);
  void DrawAll(plat::DeviceContextHandle context);

  void Press(const plat::Point& point);
  void Hover(const plat::Point& point);
  void Release(const plat::Point& point);

  // The first button whose rectangle holds the point, or -1.
  int HitTest(const plat::Point& point) const;
  // 0 drawn normal, 1 drawn pressed.
  int GetState(int index) const { return m_Buttons.at(static_cast<std::size_t>(index)).state; }
  int GetCurrent() const { return m_nCurrent; }
  bool IsPressed() const { return m_bPressed; }

 private:
  struct BitmapDeleter {
    void operator()(plat::BitmapObject* bitmap) const { plat::DeleteBitmap(bitmap); }
  };
  using BitmapPtr = std::unique_ptr<plat::BitmapObject, BitmapDeleter>;

  struct Button {
    int state = 0;
    plat::Rect rect;
    std::uint32_t normalId = 0;
    std::uint32_t pressedId = 0;
    BitmapPtr normal;
    BitmapPtr pressed;
  };

  void DrawButton(int index, plat::DeviceContextHandle context);
  // Draws one button on the window at once.
  void DrawButtonOnWindow(int index);

  plat::WindowHandle m_hWnd = nullptr;
  std::vector<Button> m_Buttons;
  bool m_bPressed = false;
  int m_nCurrent = -1;
  ClickHandler m_ClickHandler;
};

// The game window's caption buttons.
extern CCaptionButtons g_CaptionButtons;
