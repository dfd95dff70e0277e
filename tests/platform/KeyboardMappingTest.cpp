/*
 * Checks how SDL keys become Windows virtual keys, scan codes and message parameters, how pressed
 * and toggled keys are remembered, and how positions are packed into a message. The functions are
 * called directly with plain numbers and need no window or event loop. Translation and packing
 * keep no state between calls; the key state test is one sequence in which later checks depend on
 * earlier presses.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/posix/KeyboardMapping.h"

namespace {

using plat::posix::KeyCode;
using plat::posix::TranslateSdlKey;

// SDL's numbers (USB usage codes for scancodes; characters or scancode | 1 << 30 for keys).
constexpr int kScancodeA = 4;
constexpr int kScancodeQ = 20;
constexpr int kScancodeF10 = 67;
constexpr int kScancodeRight = 79;
constexpr int kScancodeKeypad1 = 89;
constexpr int kScancodeKeypadEnter = 88;
constexpr int kScancodeRightCtrl = 228;
constexpr int kScancodeLeftAlt = 226;
// Combined with the scancode for keys that have no character: F10 is 67 | 1 << 30 = 0x40000043.
constexpr std::int32_t kNonCharacter = 1 << 30;

TEST(KeyboardMappingTest, KeysGetWindowsVirtualKeysAndScanCodes) {
  struct Case {
    const char* name;
    int scancode;
    std::int32_t keycode;
    bool numLock;
    std::uint32_t virtualKey;
    std::uint32_t scanCode;
    bool extended;
  };
  // Keys that share a scan code differ in another field: keypad 1 stays 0x4F while Num Lock
  // switches its virtual key between 0x61 and 0x23. The right-hand Ctrl and keypad Enter are told
  // from their twins by the extended flag. The non-Latin key has no Latin letter to offer, so its
  // position decides and gives Q.
  const Case cases[] = {
      {"A on QWERTY", kScancodeA, 'a', false, 'A', 0x1E, false},
      // The layout names the letter: AZERTY types Q where QWERTY has A, at the same scan code.
      {"A key on AZERTY", kScancodeA, 'q', false, 'Q', 0x1E, false},
      {"Q key on a non-Latin layout", kScancodeQ, 0x439, false, 'Q', 0x10, false},
      {"F10", kScancodeF10, kScancodeF10 | kNonCharacter, false, plat::vk::F10, 0x44, false},
      {"Right arrow", kScancodeRight, kScancodeRight | kNonCharacter, false, plat::vk::Right, 0x4D, true},
      {"Keypad 1, Num Lock on", kScancodeKeypad1, kScancodeKeypad1 | kNonCharacter, true, 0x61, 0x4F, false},
      {"Keypad 1, Num Lock off", kScancodeKeypad1, kScancodeKeypad1 | kNonCharacter, false, 0x23, 0x4F, false},
      {"Keypad Enter", kScancodeKeypadEnter, kScancodeKeypadEnter | kNonCharacter, false, plat::vk::Return, 0x1C, true},
      {"Right Ctrl", kScancodeRightCtrl, kScancodeRightCtrl | kNonCharacter, false, plat::vk::Control, 0x1D, true},
      {"Left Alt", kScancodeLeftAlt, kScancodeLeftAlt | kNonCharacter, false, plat::vk::Menu, 0x38, false},
  };
  for (const Case& c : cases) {
    const auto key = TranslateSdlKey(c.scancode, c.keycode, c.numLock);
    // Fatal, because the lines below dereference the result.
    ASSERT_TRUE(key.has_value()) << c.name;
    EXPECT_EQ(key->virtualKey, c.virtualKey) << c.name;
    EXPECT_EQ(key->scanCode, c.scanCode) << c.name;
    EXPECT_EQ(key->extended, c.extended) << c.name;
  }
  EXPECT_FALSE(TranslateSdlKey(0, 0, false).has_value()) << "an unknown key";
}

TEST(KeyboardMappingTest, KeyLParamCarriesRepeatScanCodeAndTransitionBits) {
  const KeyCode a{'A', 0x1E, false};
  const KeyCode right{plat::vk::Right, 0x4D, true};
  // The low word is the repeat count 1 and the scan code starts at bit 16. Extended is bit 24, Alt
  // bit 29, previously down bit 30 and release bit 31, so 0x4D with extended gives 0x014D0001.
  EXPECT_EQ(PackKeyLParam(a, false, false, false), 0x001E0001);
  EXPECT_EQ(PackKeyLParam(a, false, true, false), 0x401E0001) << "auto-repeat";
  // A release sets bit 31, the sign bit of a 32-bit value, so the comparison is made on unsigned
  // 32 bits.
  EXPECT_EQ(static_cast<std::uint32_t>(PackKeyLParam(a, false, true, true)), 0xC01E0001u);
  EXPECT_EQ(PackKeyLParam(a, true, false, false), 0x201E0001) << "Alt held";
  EXPECT_EQ(PackKeyLParam(right, false, false, false), 0x014D0001) << "extended";
}

TEST(KeyboardMappingTest, MouseFlagsAndControlCharacters) {
  EXPECT_EQ(plat::posix::MouseKeyFlags(true, false, false, false, false), 0x01u);
  EXPECT_EQ(plat::posix::MouseKeyFlags(true, true, true, true, true), 0x1Fu);
  // The arguments are not in bit order: the second and fifth give 2 + 8, where bit order would
  // give 0x12.
  EXPECT_EQ(plat::posix::MouseKeyFlags(false, true, false, false, true), 0x0Au);
  // With Ctrl held a letter loses 0x40: 'C' is 0x43 and becomes 3. Without Ctrl it yields nothing
  // here.
  EXPECT_EQ(plat::posix::ControlCharacterOf('C', true), '\x03');
  EXPECT_FALSE(plat::posix::ControlCharacterOf('C', false).has_value());
  EXPECT_EQ(plat::posix::ControlCharacterOf(plat::vk::Back, false), '\b');
  EXPECT_EQ(plat::posix::ControlCharacterOf(plat::vk::Escape, true), '\x1b');
  EXPECT_FALSE(plat::posix::ControlCharacterOf(plat::vk::F1, false).has_value());
}

TEST(KeyboardMappingTest, KeyStatesTrackPressesTogglesAndBothHandsOfAModifier) {
  plat::posix::KeyStateTable states;
  EXPECT_EQ(states.State('A'), 0);
  states.Press('A', false);
  EXPECT_TRUE(states.IsDown('A'));
  // Bit 0 is the toggle. It is masked out because the state also carries the down mark until the
  // key is released.
  EXPECT_EQ(states.State('A') & 1, 1) << "toggled by the press";
  states.Press('A', false);  // auto-repeat: no second toggle
  states.Release('A', false);
  EXPECT_EQ(states.State('A'), 1);

  constexpr std::uint32_t kLeftShift = 0xA0;
  constexpr std::uint32_t kRightShift = 0xA1;
  // Both presses use the general Shift code; the flag picks the side, false for left and true for
  // right. The general key counts as down while either side is.
  states.Press(plat::vk::Shift, false);
  states.Press(plat::vk::Shift, true);
  EXPECT_TRUE(states.IsDown(kLeftShift));
  EXPECT_TRUE(states.IsDown(kRightShift));
  states.Release(plat::vk::Shift, false);
  EXPECT_TRUE(states.IsDown(plat::vk::Shift)) << "the right Shift is still held";
  EXPECT_FALSE(states.IsDown(kLeftShift));
  states.Release(plat::vk::Shift, true);
  EXPECT_FALSE(states.IsDown(plat::vk::Shift));

  states.Press(plat::vk::Control, false);
  states.ReleaseAll();
  EXPECT_FALSE(states.IsDown(plat::vk::Control));
  EXPECT_EQ(states.State('A'), 1) << "toggles survive losing the keyboard";
}

TEST(MessagePackingTest, PositionsPackAsSignedWords) {
  const plat::LParam packed = plat::MakeLParam(-157, 50);
  EXPECT_EQ(plat::SignedLowWord(packed), -157);
  EXPECT_EQ(plat::SignedHighWord(packed), 50);
  // -157 is stored as 65536 - 157 = 65379 = 0xFF63, which is why the unsigned and signed readings
  // differ.
  EXPECT_EQ(plat::LowWord(packed), 0xFF63u);
  const plat::LParam size = plat::MakeLParam(1089, 830);
  EXPECT_EQ(plat::LowWord(size), 1089u);
  EXPECT_EQ(plat::HighWord(size), 830u);
  // A negative high word must come back whole even when the low word is 0.
  EXPECT_EQ(plat::SignedHighWord(plat::MakeLParam(0, -1)), -1);
}

}  // namespace
