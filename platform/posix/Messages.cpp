#include "platform/Messages.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/LastError.h"
#include "platform/Window.h"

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
    ready_.notify_one();
  }

  void PostQuit(int exitCode) {
    {
      std::lock_guard lock(mutex_);
      quitRequested_ = true;
      quitCode_ = exitCode;
    }
    ready_.notify_one();
  }

  bool Peek(Message& message, bool remove) {
    std::lock_guard lock(mutex_);
    return TakeLocked(message, remove);
  }

  bool Wait(Message& message) {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (TakeLocked(message, true)) return message.id != msg::Quit;
      if (quitDeadline_) {
        ready_.wait_until(lock, *quitDeadline_);
      } else {
        ready_.wait(lock);
      }
    }
  }

 private:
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
  const auto character = CharacterOfKey(message.wParam);
  if (!character) return false;
  Message translated = message;
  translated.id = msg::Char;
  translated.wParam = static_cast<unsigned char>(*character);
  Queue().Post(translated);
  return true;
}

LResult DispatchWindowMessage(const Message& message) {
  if (message.window == nullptr) return 0;
  return SendWindowMessage(message.window, message.id, message.wParam, message.lParam);
}

}  // namespace plat
