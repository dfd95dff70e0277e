#include "platform/Window.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/DeviceContext.h"

#include "platform/LastError.h"
#include "platform/Messages.h"

namespace plat {
namespace {

struct WindowData {
  std::string className;
  std::string title;
  WindowProcedure procedure = nullptr;
  std::uint32_t style = 0;
  Rect rect;
  bool visible = false;
  // What has been presented to the window, as large as the window.
  std::vector<std::uint16_t> picture;
};

// Every class and window of the process. Windows here live off-screen: they keep their
// state and receive their messages, but nothing is drawn.
class WindowRegistry {
 public:
  bool Register(const WindowClass& windowClass) {
    std::lock_guard lock(mutex_);
    const std::string name = FoldCase(windowClass.className);
    if (classes_.contains(name)) {
      SetLastError(error::ClassAlreadyExists);
      return false;
    }
    classes_[name] = windowClass.procedure;
    return true;
  }

  std::optional<WindowProcedure> FindClass(const char* className) {
    std::lock_guard lock(mutex_);
    const auto found = classes_.find(FoldCase(className));
    if (found == classes_.end()) return std::nullopt;
    return found->second;
  }

  WindowHandle Add(WindowData data) {
    std::lock_guard lock(mutex_);
    nextId_ += 4;
    windows_[nextId_] = std::move(data);
    return reinterpret_cast<WindowHandle>(nextId_);
  }

  void Remove(WindowHandle window) {
    std::lock_guard lock(mutex_);
    windows_.erase(Id(window));
  }

  // Runs the action on the window's data under the lock; false for an unknown window.
  template <typename Action>
  bool With(WindowHandle window, Action&& action) {
    std::lock_guard lock(mutex_);
    const auto found = windows_.find(Id(window));
    if (found == windows_.end()) {
      SetLastError(error::InvalidWindowHandle);
      return false;
    }
    action(found->second);
    return true;
  }

 private:
  static std::uintptr_t Id(WindowHandle window) { return reinterpret_cast<std::uintptr_t>(window); }

  // Class names are matched without regard to case, as Windows does.
  static std::string FoldCase(const char* name) {
    std::string folded = name != nullptr ? name : "";
    for (char& c : folded) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
  }

  std::mutex mutex_;
  std::map<std::string, WindowProcedure> classes_;
  std::map<std::uintptr_t, WindowData> windows_;
  std::uintptr_t nextId_ = 0x10000;
};

WindowRegistry& Registry() {
  static WindowRegistry registry;
  return registry;
}

}  // namespace

bool RegisterWindowClass(const WindowClass& windowClass) {
  if (windowClass.className == nullptr || windowClass.procedure == nullptr) {
    SetLastError(error::InvalidParameter);
    return false;
  }
  return Registry().Register(windowClass);
}

WindowHandle CreateTopLevelWindow(const char* className, const char* title, std::uint32_t style,
                                  std::int32_t x, std::int32_t y, std::int32_t width,
                                  std::int32_t height, InstanceHandle) {
  const auto procedure = Registry().FindClass(className);
  if (!procedure) {
    SetLastError(error::ClassDoesNotExist);
    return nullptr;
  }
  WindowData data;
  data.className = className;
  data.title = title != nullptr ? title : "";
  data.procedure = *procedure;
  data.style = style & ~style::Visible;
  data.rect = Rect{x, y, x + width, y + height};
  const WindowHandle window = Registry().Add(std::move(data));
  if (SendWindowMessage(window, msg::NcCreate, 0, 0) == 0 ||
      SendWindowMessage(window, msg::Create, 0, 0) == -1) {
    DestroyWindow(window);
    SetLastError(error::InvalidWindowHandle);
    return nullptr;
  }
  if ((style & style::Visible) != 0) ShowWindow(window, show::Show);
  return window;
}

bool DestroyWindow(WindowHandle window) {
  if (!IsWindow(window)) return false;
  SendWindowMessage(window, msg::Destroy, 0, 0);
  SendWindowMessage(window, msg::NcDestroy, 0, 0);
  Registry().Remove(window);
  return true;
}

bool IsWindow(WindowHandle window) {
  return window != nullptr && Registry().With(window, [](WindowData&) {});
}

bool ShowWindow(WindowHandle window, int command) {
  bool wasVisible = false;
  bool changed = false;
  Registry().With(window, [&](WindowData& data) {
    wasVisible = data.visible;
    data.visible = command != show::Hide && command != show::Minimize;
    changed = wasVisible != data.visible;
  });
  if (changed) SendWindowMessage(window, msg::ShowWindow, wasVisible ? 0 : 1, 0);
  return wasVisible;
}

bool UpdateWindow(WindowHandle window) { return IsWindow(window); }

bool IsWindowVisible(WindowHandle window) {
  bool visible = false;
  Registry().With(window, [&](WindowData& data) { visible = data.visible; });
  return visible;
}

bool GetWindowRect(WindowHandle window, Rect& rect) {
  return Registry().With(window, [&](WindowData& data) { rect = data.rect; });
}

bool MoveWindow(WindowHandle window, std::int32_t x, std::int32_t y, std::int32_t width,
                std::int32_t height, bool) {
  const bool moved = Registry().With(
      window, [&](WindowData& data) { data.rect = Rect{x, y, x + width, y + height}; });
  if (moved) {
    SendWindowMessage(window, msg::Size, 0,
                      static_cast<LParam>((static_cast<std::uint32_t>(height) << 16) |
                                          (static_cast<std::uint32_t>(width) & 0xFFFF)));
  }
  return moved;
}

std::uint32_t GetWindowStyle(WindowHandle window) {
  std::uint32_t style = 0;
  Registry().With(window, [&](WindowData& data) {
    style = data.style | (data.visible ? style::Visible : 0);
  });
  return style;
}

std::uint32_t SetWindowStyle(WindowHandle window, std::uint32_t style) {
  std::uint32_t previous = 0;
  Registry().With(window, [&](WindowData& data) {
    previous = data.style | (data.visible ? style::Visible : 0);
    data.style = style & ~style::Visible;
  });
  return previous;
}

LResult SendWindowMessage(WindowHandle window, std::uint32_t id, WParam wParam, LParam lParam) {
  WindowProcedure procedure = nullptr;
  if (!Registry().With(window, [&](WindowData& data) { procedure = data.procedure; })) return 0;
  return procedure(window, id, wParam, lParam);
}

DeviceContextHandle GetWindowDeviceContext(WindowHandle window) {
  return IsWindow(window) ? reinterpret_cast<DeviceContextHandle>(window) : nullptr;
}

void ReleaseDeviceContext(WindowHandle, DeviceContextHandle) {}

bool PresentPixels(DeviceContextHandle context, std::int32_t destinationX,
                   std::int32_t destinationY, const std::uint16_t* pixels,
                   std::int32_t pitchPixels, std::int32_t width, std::int32_t height) {
  if (pixels == nullptr || width < 0 || height < 0) {
    SetLastError(error::InvalidParameter);
    return false;
  }
  const auto window = reinterpret_cast<WindowHandle>(context);
  return Registry().With(window, [&](WindowData& data) {
    const std::int32_t windowWidth = data.rect.right - data.rect.left;
    const std::int32_t windowHeight = data.rect.bottom - data.rect.top;
    data.picture.resize(static_cast<std::size_t>(windowWidth) * static_cast<std::size_t>(windowHeight));
    for (std::int32_t row = 0; row < height; ++row) {
      const std::int32_t y = destinationY + row;
      if (y < 0 || y >= windowHeight) continue;
      for (std::int32_t column = 0; column < width; ++column) {
        const std::int32_t x = destinationX + column;
        if (x < 0 || x >= windowWidth) continue;
        data.picture[static_cast<std::size_t>(y) * windowWidth + x] =
            pixels[static_cast<std::size_t>(row) * pitchPixels + column];
      }
    }
  });
}

bool ReadWindowPicture(WindowHandle window, WindowPicture& picture) {
  return Registry().With(window, [&](WindowData& data) {
    picture.width = data.rect.right - data.rect.left;
    picture.height = data.rect.bottom - data.rect.top;
    picture.pixels = data.picture;
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
  });
}

LResult DefaultWindowProcedure(WindowHandle window, std::uint32_t id, WParam, LParam) {
  switch (id) {
    case msg::NcCreate:
      return 1;
    case msg::Close:
      DestroyWindow(window);
      return 0;
    default:
      return 0;
  }
}

}  // namespace plat
