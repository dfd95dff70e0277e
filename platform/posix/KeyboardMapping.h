#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

#include "platform/Handles.h"

namespace plat::posix {

// A key as Windows names it: the virtual key, the PC (set 1) scan code and whether the scan
// code comes with the E0 prefix (right Ctrl and Alt, the cursor block, keypad Enter, ...).
struct KeyCode {
  std::uint32_t virtualKey = 0;
  std::uint32_t scanCode = 0;
  bool extended = false;
};

// The key of an SDL key event (its scancode and keycode, both SDL's numbers). Letters follow
// the keyboard layout through the keycode, as Windows' virtual keys do; everything else
// goes by position. Keypad digits are VK_NUMPAD0-9 with Num Lock on and the cursor keys
// without. Nothing for keys Windows has no code for.
std::optional<KeyCode> TranslateSdlKey(int sdlScancode, std::int32_t sdlKeycode, bool numLockOn);

// lParam of KeyDown/KeyUp/SysKeyDown/SysKeyUp: repeat count 1, scan code in bits 16-23, bit 24
// extended, bit 29 Alt held, bit 30 the key was down before, bit 31 the key goes up.
LParam PackKeyLParam(const KeyCode& key, bool altHeld, bool previouslyDown, bool released);

// wParam of client mouse messages: MK_LBUTTON 1, MK_RBUTTON 2, MK_SHIFT 4, MK_CONTROL 8,
// MK_MBUTTON 0x10.
WParam MouseKeyFlags(bool left, bool right, bool middle, bool shift, bool control);

// The character TranslateMessage makes of a key that types no text of its own: Enter,
// Backspace, Tab, Escape, and Ctrl with a letter (1-26).
std::optional<char> ControlCharacterOf(std::uint32_t virtualKey, bool controlHeld);

// What GetKeyState answers: per virtual key the down bit and the toggle bit (Caps Lock and
// the like flip it on every press). The generic Shift, Control and Menu keys are down while
// either of their left and right keys is.
class KeyStateTable {
 public:
  void Press(std::uint32_t virtualKey, bool rightHand);
  void Release(std::uint32_t virtualKey, bool rightHand);
  // Every key up (the program lost the keyboard), toggles kept.
  void ReleaseAll();
  std::int16_t State(std::uint32_t virtualKey) const;
  bool IsDown(std::uint32_t virtualKey) const { return (State(virtualKey) & 0x8000) != 0; }

 private:
  void SetDown(std::uint32_t virtualKey, bool down);

  std::array<std::atomic<std::uint8_t>, 256> states_{};
};

// The process's key states, kept by the event pump.
KeyStateTable& KeyStates();

}  // namespace plat::posix
