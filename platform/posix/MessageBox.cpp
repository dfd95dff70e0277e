#include "platform/MessageBox.h"

#include <SDL.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/Environment.h"
#include "platform/Text.h"
#include "platform/common/HeadlessBoxLine.h"
#include "platform/posix/SdlScreen.h"

namespace plat {
namespace {

struct ButtonChoice {
  int answer;
  const char* label;
};

std::vector<ButtonChoice> ButtonsOf(std::uint32_t type) {
  switch (type & 0xF) {
    case mb::OkCancel:
      return {{answer::Ok, "OK"}, {answer::Cancel, "Cancel"}};
    case mb::AbortRetryIgnore:
      return {{answer::Abort, "Abort"}, {answer::Retry, "Retry"}, {answer::Ignore, "Ignore"}};
    case mb::YesNoCancel:
      return {{answer::Yes, "Yes"}, {answer::No, "No"}, {answer::Cancel, "Cancel"}};
    case mb::YesNo:
      return {{answer::Yes, "Yes"}, {answer::No, "No"}};
    case mb::RetryCancel:
      return {{answer::Retry, "Retry"}, {answer::Cancel, "Cancel"}};
    default:
      return {{answer::Ok, "OK"}};
  }
}

std::size_t DefaultButtonIndex(std::uint32_t type, std::size_t buttonCount) {
  std::size_t index = 0;
  if ((type & mb::DefaultButton3) != 0) {
    index = 2;
  } else if ((type & mb::DefaultButton2) != 0) {
    index = 1;
  }
  return index < buttonCount ? index : 0;
}

// The box as one line on standard error, for runs without a screen.
int WriteToStandardError(const char* text, const char* caption, std::uint32_t type) {
  const std::string line = detail::HeadlessBoxLine(text, caption);
  [[maybe_unused]] const auto written = ::write(STDERR_FILENO, line.data(), line.size());
  const auto buttons = ButtonsOf(type);
  return buttons[DefaultButtonIndex(type, buttons.size())].answer;
}

Uint32 SdlFlagsOf(std::uint32_t type) {
  switch (type & 0xF0) {
    case mb::IconError:
      return SDL_MESSAGEBOX_ERROR;
    case mb::IconWarning:
      return SDL_MESSAGEBOX_WARNING;
    default:
      return SDL_MESSAGEBOX_INFORMATION;
  }
}

}  // namespace

int ShowMessageBox(WindowHandle owner, const char* text, const char* caption, std::uint32_t type) {
  if (IsHeadless()) return WriteToStandardError(text, caption, type);

  const auto choices = ButtonsOf(type);
  const std::size_t defaultIndex = DefaultButtonIndex(type, choices.size());
  // Escape answers like the last button (Cancel, No, Ignore or the single OK), as on Windows.
  std::vector<SDL_MessageBoxButtonData> buttons;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    Uint32 flags = 0;
    if (i == defaultIndex) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (i + 1 == choices.size()) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons.push_back({flags, choices[i].answer, choices[i].label});
  }
  const std::string title = GbkToUtf8(caption != nullptr ? caption : "");
  const std::string message = GbkToUtf8(text != nullptr ? text : "");
  SDL_MessageBoxData data{};
  if (posix::SdlScreen* screen = posix::SdlScreen::IfOpen()) {
    // The box takes the mouse: a drag of the owner's frame ends here.
    screen->EndDrag();
    data.window = static_cast<SDL_Window*>(screen->NativeWindow(owner));
  }
  data.flags = SdlFlagsOf(type);
  data.title = title.c_str();
  data.message = message.c_str();
  data.numbuttons = static_cast<int>(buttons.size());
  data.buttons = buttons.data();
  int chosen = 0;
  if (SDL_ShowMessageBox(&data, &chosen) != 0) {
    // No display to show it on: the box must still not go unseen.
    return WriteToStandardError(text, caption, type);
  }
  // Closing the box without a button answers like its escape button.
  return chosen > 0 ? chosen : choices.back().answer;
}

}  // namespace plat
