#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "platform/Messages.h"

struct _XDisplay;

namespace plat::posix {

// The mouse as the X server reports it, and the last place seen of it for other threads.
class SdlMouse {
 public:
  struct Pointer {
    Point position;
    bool leftButtonDown = false;
  };

  // SDL's connection to the X server, known once the first window exists.
  void UseDisplay(_XDisplay* display) { display_ = display; }

  // Asked of the X server: SDL's global mouse state is only as fresh as the raw input events
  // of the server, which a bare X server does not send. Nothing before a display is known.
  std::optional<Pointer> Query();
  // The position on the screen now, remembered.
  Point GlobalPosition();
  bool LeftButtonDown();

  void Remember(Point point);
  Point LastSeen() const { return {x_.load(), y_.load()}; }

 private:
  _XDisplay* display_ = nullptr;
  std::atomic<std::int32_t> x_{0};
  std::atomic<std::int32_t> y_{0};
};

}  // namespace plat::posix
