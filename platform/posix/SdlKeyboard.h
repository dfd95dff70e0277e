#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

#include "platform/Messages.h"
#include "platform/posix/SdlScreen.h"

struct SDL_KeyboardEvent;
struct SDL_TextInputEvent;

namespace plat::posix {

// SDL's key and text events as Windows' key messages, and the text each key typed, kept
// until TranslateMessage asks for it. Events on the UI thread; the text from any thread.
class SdlKeyboard {
 public:
  using TypedText = SdlScreen::TypedText;

  // A key to the window it happened in (target), with the key states kept up to date.
  void HandleKey(const SDL_KeyboardEvent& event, WindowHandle target);
  // Text that follows its key belongs to that key; text without one (an input method's)
  // goes to the active window as characters straight away.
  void HandleText(const SDL_TextInputEvent& event);
  // Every event before it is handled: text belongs to the key pressed right before it.
  void NoteEvent(std::uint32_t eventType);

  std::optional<TypedText> TakeTypedText(const Message& keyDown);
  // Drops the keys of a window that is gone.
  void Forget(WindowHandle window);

 private:
  struct PendingKey {
    WindowHandle window;
    WParam virtualKey;
    LParam lParam;
    TypedText typed;
  };

  std::mutex mutex_;
  std::deque<PendingKey> keys_;
  bool lastEventWasKeyDown_ = false;
};

}  // namespace plat::posix
