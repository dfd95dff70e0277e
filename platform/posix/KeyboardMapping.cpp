/*
 * Translates SDL keys into Windows key codes, packs them into message parameters and tracks which
 * keys are down or toggled. TranslateSdlKey finds a key by its position in two tables, and its
 * result supplies the scan code and extended flag for PackKeyLParam. Separately, KeyStateTable
 * records presses and releases by virtual key, keeping the generic modifiers in step with their
 * left and right versions. One table, reached through KeyStates, serves the whole program.
 */
#include "platform/posix/KeyboardMapping.h"

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include "platform/Input.h"

namespace plat::posix {
namespace {

// The extended flag separates keys that share a scan code: both Enter keys have 0x1C and both
// Control keys 0x1D, with the flag set for the keypad's Enter and the right Control.
struct KeyRow {
  SDL_Scancode scancode;
  std::uint32_t virtualKey;
  std::uint32_t scanCode;
  bool extended;
};

// Windows' virtual keys and PC scan codes by key position.
constexpr KeyRow kKeys[] = {
    {SDL_SCANCODE_A, 'A', 0x1E, false}, {SDL_SCANCODE_B, 'B', 0x30, false},
    {SDL_SCANCODE_C, 'C', 0x2E, false}, {SDL_SCANCODE_D, 'D', 0x20, false},
    {SDL_SCANCODE_E, 'E', 0x12, false}, {SDL_SCANCODE_F, 'F', 0x21, false},
    {SDL_SCANCODE_G, 'G', 0x22, false}, {SDL_SCANCODE_H, 'H', 0x23, false},
    {SDL_SCANCODE_I, 'I', 0x17, false}, {SDL_SCANCODE_J, 'J', 0x24, false},
    {SDL_SCANCODE_K, 'K', 0x25, false}, {SDL_SCANCODE_L, 'L', 0x26, false},
    {SDL_SCANCODE_M, 'M', 0x32, false}, {SDL_SCANCODE_N, 'N', 0x31, false},
    {SDL_SCANCODE_O, 'O', 0x18, false}, {SDL_SCANCODE_P, 'P', 0x19, false},
    {SDL_SCANCODE_Q, 'Q', 0x10, false}, {SDL_SCANCODE_R, 'R', 0x13, false},
    {SDL_SCANCODE_S, 'S', 0x1F, false}, {SDL_SCANCODE_T, 'T', 0x14, false},
    {SDL_SCANCODE_U, 'U', 0x16, false}, {SDL_SCANCODE_V, 'V', 0x2F, false},
    {SDL_SCANCODE_W, 'W', 0x11, false}, {SDL_SCANCODE_X, 'X', 0x2D, false},
    {SDL_SCANCODE_Y, 'Y', 0x15, false}, {SDL_SCANCODE_Z, 'Z', 0x2C, false},
    {SDL_SCANCODE_1, '1', 0x02, false}, {SDL_SCANCODE_2, '2', 0x03, false},
    {SDL_SCANCODE_3, '3', 0x04, false}, {SDL_SCANCODE_4, '4', 0x05, false},
    {SDL_SCANCODE_5, '5', 0x06, false}, {SDL_SCANCODE_6, '6', 0x07, false},
    {SDL_SCANCODE_7, '7', 0x08, false}, {SDL_SCANCODE_8, '8', 0x09, false},
    {SDL_SCANCODE_9, '9', 0x0A, false}, {SDL_SCANCODE_0, '0', 0x0B, false},
    {SDL_SCANCODE_RETURN, vk::Return, 0x1C, false},
    {SDL_SCANCODE_ESCAPE, vk::Escape, 0x01, false},
    {SDL_SCANCODE_BACKSPACE, vk::Back, 0x0E, false},
    {SDL_SCANCODE_TAB, vk::Tab, 0x0F, false},
    {SDL_SCANCODE_SPACE, vk::Space, 0x39, false},
    {SDL_SCANCODE_MINUS, 0xBD, 0x0C, false},
    {SDL_SCANCODE_EQUALS, 0xBB, 0x0D, false},
    {SDL_SCANCODE_LEFTBRACKET, 0xDB, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD, 0x1B, false},
    {SDL_SCANCODE_BACKSLASH, 0xDC, 0x2B, false},
    {SDL_SCANCODE_SEMICOLON, 0xBA, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, 0xDE, 0x28, false},
    {SDL_SCANCODE_GRAVE, 0xC0, 0x29, false},
    {SDL_SCANCODE_COMMA, 0xBC, 0x33, false},
    {SDL_SCANCODE_PERIOD, 0xBE, 0x34, false},
    {SDL_SCANCODE_SLASH, 0xBF, 0x35, false},
    {SDL_SCANCODE_NONUSBACKSLASH, 0xE2, 0x56, false},
    {SDL_SCANCODE_CAPSLOCK, 0x14, 0x3A, false},
    {SDL_SCANCODE_F1, vk::F1, 0x3B, false}, {SDL_SCANCODE_F2, vk::F1 + 1, 0x3C, false},
    {SDL_SCANCODE_F3, vk::F1 + 2, 0x3D, false}, {SDL_SCANCODE_F4, vk::F4, 0x3E, false},
    {SDL_SCANCODE_F5, vk::F1 + 4, 0x3F, false}, {SDL_SCANCODE_F6, vk::F1 + 5, 0x40, false},
    {SDL_SCANCODE_F7, vk::F1 + 6, 0x41, false}, {SDL_SCANCODE_F8, vk::F1 + 7, 0x42, false},
    {SDL_SCANCODE_F9, vk::F9, 0x43, false}, {SDL_SCANCODE_F10, vk::F10, 0x44, false},
    {SDL_SCANCODE_F11, vk::F11, 0x57, false}, {SDL_SCANCODE_F12, vk::F12, 0x58, false},
    {SDL_SCANCODE_PRINTSCREEN, vk::Snapshot, 0x37, true},
    {SDL_SCANCODE_SCROLLLOCK, 0x91, 0x46, false},
    {SDL_SCANCODE_PAUSE, 0x13, 0x45, false},
    {SDL_SCANCODE_INSERT, 0x2D, 0x52, true},
    {SDL_SCANCODE_HOME, 0x24, 0x47, true},
    {SDL_SCANCODE_PAGEUP, 0x21, 0x49, true},
    {SDL_SCANCODE_DELETE, 0x2E, 0x53, true},
    {SDL_SCANCODE_END, 0x23, 0x4F, true},
    {SDL_SCANCODE_PAGEDOWN, 0x22, 0x51, true},
    {SDL_SCANCODE_RIGHT, vk::Right, 0x4D, true},
    {SDL_SCANCODE_LEFT, vk::Left, 0x4B, true},
    {SDL_SCANCODE_DOWN, vk::Down, 0x50, true},
    {SDL_SCANCODE_UP, vk::Up, 0x48, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90, 0x45, true},
    {SDL_SCANCODE_KP_DIVIDE, 0x6F, 0x35, true},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A, 0x37, false},
    {SDL_SCANCODE_KP_MINUS, 0x6D, 0x4A, false},
    {SDL_SCANCODE_KP_PLUS, 0x6B, 0x4E, false},
    {SDL_SCANCODE_KP_ENTER, vk::Return, 0x1C, true},
    {SDL_SCANCODE_APPLICATION, 0x5D, 0x5D, true},
    {SDL_SCANCODE_LGUI, 0x5B, 0x5B, true},
    {SDL_SCANCODE_RGUI, 0x5C, 0x5C, true},
    {SDL_SCANCODE_LCTRL, vk::Control, 0x1D, false},
    {SDL_SCANCODE_RCTRL, vk::Control, 0x1D, true},
    {SDL_SCANCODE_LSHIFT, vk::Shift, 0x2A, false},
    {SDL_SCANCODE_RSHIFT, vk::Shift, 0x36, false},
    {SDL_SCANCODE_LALT, vk::Menu, 0x38, false},
    {SDL_SCANCODE_RALT, vk::Menu, 0x38, true},
};

// Keypad keys share their scan codes with the cursor block (Home and keypad 7 are both 0x47) and
// are reported without the extended flag, which tells the two apart.
struct KeypadRow {
  SDL_Scancode scancode;
  std::uint32_t digitKey;   // with Num Lock on
  std::uint32_t cursorKey;  // with Num Lock off
  std::uint32_t scanCode;
};

constexpr KeypadRow kKeypad[] = {
    {SDL_SCANCODE_KP_0, 0x60, 0x2D, 0x52}, {SDL_SCANCODE_KP_1, 0x61, 0x23, 0x4F},
    {SDL_SCANCODE_KP_2, 0x62, vk::Down, 0x50}, {SDL_SCANCODE_KP_3, 0x63, 0x22, 0x51},
    {SDL_SCANCODE_KP_4, 0x64, vk::Left, 0x4B}, {SDL_SCANCODE_KP_5, 0x65, 0x0C, 0x4C},
    {SDL_SCANCODE_KP_6, 0x66, vk::Right, 0x4D}, {SDL_SCANCODE_KP_7, 0x67, 0x24, 0x47},
    {SDL_SCANCODE_KP_8, 0x68, vk::Up, 0x48}, {SDL_SCANCODE_KP_9, 0x69, 0x21, 0x49},
    {SDL_SCANCODE_KP_PERIOD, 0x6E, 0x2E, 0x53},
};

// The right-hand key is the left one plus 1: 0xA1, 0xA3 and 0xA5. Press, Release and the test for
// the other hand rely on this.
constexpr std::uint32_t kLeftShift = 0xA0;
constexpr std::uint32_t kLeftControl = 0xA2;
constexpr std::uint32_t kLeftMenu = 0xA4;

// The left-hand key of a generic modifier, or 0.
std::uint32_t LeftHandKeyOf(std::uint32_t virtualKey) {
  switch (virtualKey) {
    case vk::Shift: return kLeftShift;
    case vk::Control: return kLeftControl;
    case vk::Menu: return kLeftMenu;
    default: return 0;
  }
}

}  // namespace

// The keypad comes first because its virtual key depends on Num Lock, while its scan code does
// not. A key in neither table gives no value.
std::optional<KeyCode> TranslateSdlKey(int sdlScancode, std::int32_t sdlKeycode, bool numLockOn) {
  for (const KeypadRow& row : kKeypad) {
    if (row.scancode == sdlScancode) {
      return KeyCode{numLockOn ? row.digitKey : row.cursorKey, row.scanCode, false};
    }
  }
  for (const KeyRow& row : kKeys) {
    if (row.scancode != sdlScancode) continue;
    KeyCode key{row.virtualKey, row.scanCode, row.extended};
    // The layout decides which letter a key types (AZERTY's A sits where QWERTY's Q is).
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) {
      // On AZERTY the key at Q's position sends SDLK_a: the virtual key becomes 'A', while the
      // scan code stays 0x10, the position. Keycodes outside a to z leave the table's virtual key
      // in place.
      key.virtualKey = static_cast<std::uint32_t>('A' + (sdlKeycode - SDLK_a));
    }
    return key;
  }
  return std::nullopt;
}

// Builds the lParam of a key message: repeat count 1 in the low word, the scan code in bits 16 to
// 23 and the flags above. Releasing the right Control (scan code 0x1D, extended, previously down,
// released, no Alt) gives 0xC11D0001.
LParam PackKeyLParam(const KeyCode& key, bool altHeld, bool previouslyDown, bool released) {
  std::uint32_t value = 1;
  value |= (key.scanCode & 0xFF) << 16;
  if (key.extended) value |= 1u << 24;
  if (altHeld) value |= 1u << 29;
  if (previouslyDown) value |= 1u << 30;
  if (released) value |= 1u << 31;
  return static_cast<LParam>(value);
}

// The bits are those of Windows' MK_ constants, so left button plus Control gives 0x0009. The
// middle button's bit lies above those of the modifiers.
WParam MouseKeyFlags(bool left, bool right, bool middle, bool shift, bool control) {
  WParam flags = 0;
  if (left) flags |= 0x0001;
  if (right) flags |= 0x0002;
  if (shift) flags |= 0x0004;
  if (control) flags |= 0x0008;
  if (middle) flags |= 0x0010;
  return flags;
}

// Control with a letter gives the letter's place in the alphabet: Control+C is 3 and Control+Z is
// 26. Control+H is 8, the same character as Backspace. The keys in the switch give their character
// whether or not Control is held.
std::optional<char> ControlCharacterOf(std::uint32_t virtualKey, bool controlHeld) {
  if (controlHeld && virtualKey >= 'A' && virtualKey <= 'Z') {
    return static_cast<char>(virtualKey - 'A' + 1);
  }
  switch (virtualKey) {
    case vk::Return: return '\r';
    case vk::Back: return '\b';
    case vk::Tab: return '\t';
    case vk::Escape: return '\x1b';
    default: return std::nullopt;
  }
}

// Bit 0x80 means down and bit 0x01 is the toggle. From 0x00 a press gives 0x81, a repeat leaves
// it, the release gives 0x01, and the next press and release give 0x80 and 0x00.
void KeyStateTable::SetDown(std::uint32_t virtualKey, bool down) {
  auto& state = states_[virtualKey & 0xFF];
  std::uint8_t value = state.load();
  if (down) {
    // A press (not a repeat) flips the toggle.
    if ((value & 0x80) == 0) value ^= 0x01;
    value |= 0x80;
  } else {
    value &= 0x7F;
  }
  state.store(value);
}

// A modifier is recorded twice: the right Shift sets 0xA1 and the generic Shift. If the other
// Shift is already held, the generic key counts as a repeat and its toggle does not flip.
void KeyStateTable::Press(std::uint32_t virtualKey, bool rightHand) {
  const std::uint32_t left = LeftHandKeyOf(virtualKey);
  if (left != 0) SetDown(left + (rightHand ? 1 : 0), true);
  SetDown(virtualKey, true);
}

void KeyStateTable::Release(std::uint32_t virtualKey, bool rightHand) {
  const std::uint32_t left = LeftHandKeyOf(virtualKey);
  if (left == 0) {
    SetDown(virtualKey, false);
    return;
  }
  // This hand must be cleared before both are tested. With both Shifts held, releasing the left
  // one keeps the generic Shift down until the right one goes too.
  SetDown(left + (rightHand ? 1 : 0), false);
  if (!IsDown(left) && !IsDown(left + 1)) SetDown(virtualKey, false);
}

// Only the down bits are cleared; toggles stay, so a Caps Lock that was on remains on.
void KeyStateTable::ReleaseAll() {
  for (auto& state : states_) state.store(state.load() & 0x7F);
}

// A key that is down gives a negative number, so callers can test the sign; the lowest bit is the
// toggle. Stored 0x81 becomes 0xFF81, which is -127, while 0x01 stays 1.
std::int16_t KeyStateTable::State(std::uint32_t virtualKey) const {
  const std::uint8_t value = states_[virtualKey & 0xFF].load();
  const std::uint16_t down = (value & 0x80) != 0 ? 0xFF80 : 0;
  return static_cast<std::int16_t>(down | (value & 0x01));
}

// Built on the first call, which C++ makes thread-safe, so it is ready whichever code asks first.
KeyStateTable& KeyStates() {
  static KeyStateTable table;
  return table;
}

}  // namespace plat::posix
