#include "platform/Messages.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/LastError.h"
#include "platform/Window.h"
#include "platform/posix/KeyboardMapping.h"
#include "platform/posix/SdlScreen.h"

namespace plat {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The one queue of the thread that runs the message loop. Posting may come from any thread.
class MessageQueue {
 public:
  MessageQueue() {
    if (const auto delay = QuitAfterMs()) {
      quitDeadline_ = processStart_ + std::chrono::milliseconds(*delay);
    }
  }

  void Post(const Message& message) {
    {
      std::lock_guard lock(mutex_);
      messages_.push_back(message);
    }
    Wake();
  }

  void PostQuit(int exitCode) {
    {
      std::lock_guard lock(mutex_);
      quitRequested_ = true;
      quitCode_ = exitCode;
    }
    Wake();
  }

  bool Peek(Message& message, bool remove) {
    PumpScreen();
    std::lock_guard lock(mutex_);
    return TakeLocked(message, remove);
  }

  bool Wait(Message& message) {
    for (;;) {
      PumpScreen();
      std::unique_lock lock(mutex_);
      if (TakeLocked(message, true)) return message.id != msg::Quit;
      posix::SdlScreen* screen = posix::SdlScreen::IfOpen();
      if (screen != nullptr && screen->OnUiThread()) {
        // Screen events and posts (which wake the screen) both end the wait.
        lock.unlock();
        screen->WaitForEvents(MillisecondsToDeadline());
        continue;
      }
      const auto ready = [this] { return !messages_.empty() || quitRequested_; };
      if (quitDeadline_) {
        ready_.wait_until(lock, *quitDeadline_, ready);
      } else {
        ready_.wait(lock, ready);
      }
    }
  }

 private:
  // Input and window events become messages on the thread that owns the windows.
  static void PumpScreen() {
    if (posix::SdlScreen* screen = posix::SdlScreen::IfOpen()) screen->Pump();
  }

  // Until the scripted quit, capped so that a lost wake-up costs little.
  int MillisecondsToDeadline() {
    constexpr int kLongestWaitMs = 100;
    std::lock_guard lock(mutex_);
    if (!quitDeadline_) return kLongestWaitMs;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*quitDeadline_ -
                                                                            SteadyClock::now());
    return static_cast<int>(std::clamp<std::int64_t>(left.count() + 1, 0, kLongestWaitMs));
  }

  bool TakeLocked(Message& message, bool remove) {
    if (!messages_.empty()) {
      message = messages_.front();
      if (remove) messages_.pop_front();
      return true;
    }
    if (quitDeadline_ && SteadyClock::now() >= *quitDeadline_) {
      // The scripted end of a run goes through the normal quit path, once.
      quitDeadline_.reset();
      quitRequested_ = true;
      quitCode_ = 0;
    }
    if (quitRequested_) {
      message = Message{};
      message.id = msg::Quit;
      message.wParam = static_cast<WParam>(quitCode_);
      message.time = TickCount();
      if (remove) quitRequested_ = false;
      return true;
    }
    return false;
  }

  void Wake() {
    ready_.notify_one();
    if (posix::SdlScreen* screen = posix::SdlScreen::IfOpen()) screen->Wake();
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Message> messages_;
  bool quitRequested_ = false;
  int quitCode_ = 0;
  // Measured from the loading of this library, which happens as the process starts.
  SteadyClock::time_point processStart_ = SteadyClock::now();
  std::optional<SteadyClock::time_point> quitDeadline_;
};

MessageQueue& Queue() {
  static MessageQueue queue;
  return queue;
}

// Started with the library so that the quit delay counts from the process start.
const bool queueCreatedAtLoad = (Queue(), true);

// Virtual-key codes that stand for a character of their own.
std::optional<char> CharacterOfKey(WParam virtualKey) {
  if (virtualKey == 0x20 || (virtualKey >= '0' && virtualKey <= '9')) {
    return static_cast<char>(virtualKey);
  }
  if (virtualKey >= 'A' && virtualKey <= 'Z') return static_cast<char>(virtualKey - 'A' + 'a');
  if (virtualKey == 0x0D) return '\r';
  if (virtualKey == 0x08) return '\b';
  if (virtualKey == 0x09) return '\t';
  if (virtualKey == 0x1B) return '\x1b';
  return std::nullopt;
}

}  // namespace

bool PostWindowMessage(WindowHandle window, std::uint32_t id, WParam wParam, LParam lParam) {
  if (window != nullptr && !IsWindow(window)) {
    SetLastError(error::InvalidWindowHandle);
    return false;
  }
  Message message;
  message.window = window;
  message.id = id;
  message.wParam = wParam;
  message.lParam = lParam;
  message.time = TickCount();
  Queue().Post(message);
  return true;
}

void PostQuit(int exitCode) { Queue().PostQuit(exitCode); }

bool PeekWindowMessage(Message& message, std::uint32_t removeFlag) {
  return Queue().Peek(message, (removeFlag & kPeekRemove) != 0);
}

bool WaitWindowMessage(Message& message) { return Queue().Wait(message); }

bool TranslateWindowMessage(const Message& message) {
  if (message.id != msg::KeyDown && message.id != msg::SysKeyDown) return false;
  std::string text;
  posix::SdlScreen* screen = posix::SdlScreen::IfOpen();
  const auto typed = screen != nullptr ? screen->TakeTypedText(message) : std::nullopt;
  if (typed) {
    // What the keyboard typed with this key; keys that type nothing may still make a
    // control character.
    text = typed->text;
    if (text.empty()) {
      const auto control =
          posix::ControlCharacterOf(static_cast<std::uint32_t>(message.wParam), typed->controlHeld);
      if (control) text = *control;
    }
  } else if (const auto character = CharacterOfKey(message.wParam)) {
    // A key message the program made itself.
    text = *character;
  }
  if (text.empty()) return false;
  Message translated = message;
  translated.id = message.id == msg::KeyDown ? msg::Char : msg::SysChar;
  for (const char byte : text) {
    translated.wParam = static_cast<unsigned char>(byte);
    Queue().Post(translated);
  }
  return true;
}

LResult DispatchWindowMessage(const Message& message) {
  if (message.window == nullptr) return 0;
  return SendWindowMessage(message.window, message.id, message.wParam, message.lParam);
}

}  // namespace plat
