#include "platform/posix/SdlKeyboard.h"

#include <algorithm>
#include <string>

#include "platform/Input.h"
#include "platform/Text.h"
#include "platform/posix/KeyboardMapping.h"
#include "platform/posix/WindowRegistry.h"

#include <SDL.h>

namespace plat::posix {
namespace {

constexpr std::size_t kRememberedKeys = 64;

bool IsRightHand(SDL_Scancode scancode) {
  return scancode == SDL_SCANCODE_RSHIFT || scancode == SDL_SCANCODE_RCTRL ||
         scancode == SDL_SCANCODE_RALT;
}

}  // namespace

void SdlKeyboard::NoteEvent(std::uint32_t eventType) {
  // HandleKey says when the event is a key of its own.
  if (eventType != SDL_TEXTINPUT) lastEventWasKeyDown_ = false;
}

void SdlKeyboard::HandleKey(const SDL_KeyboardEvent& event, WindowHandle target) {
  const bool down = event.type == SDL_KEYDOWN;
  const auto key = TranslateSdlKey(event.keysym.scancode, event.keysym.sym,
                                   (event.keysym.mod & KMOD_NUM) != 0);
  if (!key || target == nullptr) return;
  KeyStateTable& states = KeyStates();
  const bool altHeld = key->virtualKey == vk::Menu || states.IsDown(vk::Menu);
  const bool controlHeld = states.IsDown(vk::Control);
  const bool previouslyDown = !down || event.repeat != 0 || states.IsDown(key->virtualKey);
  // Alt with a key (not AltGr, which is Ctrl+Alt) and F10 are system keys on Windows.
  const bool system = (altHeld && !controlHeld) || key->virtualKey == vk::F10;
  const std::uint32_t id = down ? (system ? msg::SysKeyDown : msg::KeyDown)
                                : (system ? msg::SysKeyUp : msg::KeyUp);
  const bool rightHand = IsRightHand(event.keysym.scancode);
  if (down) {
    states.Press(key->virtualKey, rightHand);
  } else {
    states.Release(key->virtualKey, rightHand);
  }
  const LParam lParam = PackKeyLParam(*key, altHeld, previouslyDown, !down);
  PostWindowMessage(target, id, key->virtualKey, lParam);
  if (!down) return;
  std::lock_guard lock(mutex_);
  keys_.push_back(PendingKey{target, key->virtualKey, lParam, TypedText{{}, controlHeld}});
  if (keys_.size() > kRememberedKeys) keys_.pop_front();
  lastEventWasKeyDown_ = true;
}

void SdlKeyboard::HandleText(const SDL_TextInputEvent& event) {
  const std::string text = Utf8ToGbk(event.text);
  {
    std::lock_guard lock(mutex_);
    if (lastEventWasKeyDown_ && !keys_.empty()) {
      // The text of the key just pressed: TranslateWindowMessage turns it into characters.
      keys_.back().typed.text += text;
      return;
    }
  }
  // One message per byte, so a GBK character comes as its two bytes.
  const WindowHandle target = WindowRegistry::Get().Active();
  if (target == nullptr) return;
  for (const char byte : text) {
    PostWindowMessage(target, msg::Char, static_cast<unsigned char>(byte), 1);
  }
}

std::optional<SdlKeyboard::TypedText> SdlKeyboard::TakeTypedText(const Message& keyDown) {
  std::lock_guard lock(mutex_);
  const auto found = std::find_if(keys_.begin(), keys_.end(), [&](const PendingKey& key) {
    return key.window == keyDown.window && key.virtualKey == keyDown.wParam &&
           key.lParam == keyDown.lParam;
  });
  if (found == keys_.end()) return std::nullopt;
  TypedText typed = found->typed;
  // Keys before it were never translated; their text is gone as it would be on Windows.
  keys_.erase(keys_.begin(), found + 1);
  return typed;
}

void SdlKeyboard::Forget(WindowHandle window) {
  std::lock_guard lock(mutex_);
  std::erase_if(keys_, [&](const PendingKey& key) { return key.window == window; });
}

}  // namespace plat::posix
