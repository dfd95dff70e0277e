#include "shell/GameWindow.h"

#include <cstdlib>

#include "host/Global.h"
#include "platform/Window.h"
#include "shell/WindowProcedure.h"

namespace {

constexpr const char* kProductName = "Velmora";

struct WindowLayout {
  int width;
  int height;
};

WindowLayout LayoutOfClientType(int clientType) {
  return clientType == 1 ? WindowLayout{866, 668} : WindowLayout{1089, 830};
}

}  // namespace

std::string MakeRandomClassName() {
  const int length = 25 + std::rand() % 15;
  std::string name;
  name.reserve(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) {
    const int r = std::rand();
    name += (r % 4 != 0) ? static_cast<char>('A' + r % 26) : static_cast<char>('0' + r % 10);
  }
  return name;
}

plat::WindowHandle CreateGameWindow(plat::InstanceHandle instance) {
  const std::string className = MakeRandomClassName();
  const plat::WindowClass windowClass{className.c_str(), &GameWindowProcedure, instance, 0};
  if (!plat::RegisterWindowClass(windowClass)) return nullptr;

  const std::uint32_t createStyle = plat::style::ClipSiblings | plat::style::ClipChildren |
                                    plat::style::SysMenu | plat::style::ThickFrame |
                                    plat::style::MinimizeBox | plat::style::MaximizeBox;
  const plat::WindowHandle window = plat::CreateTopLevelWindow(
      className.c_str(), kProductName, createStyle, 0, 0, 0, 0, instance);
  if (window == nullptr) return nullptr;

  // The frame is drawn by the game itself: no caption bar and no sizing frame.
  const std::uint32_t style = plat::GetWindowStyle(window);
  const std::uint32_t frameless = style & ~(plat::style::Caption | plat::style::ThickFrame);
  if (frameless != style) plat::SetWindowStyle(window, frameless);

  const WindowLayout layout = LayoutOfClientType(g.GetClientType());
  plat::MoveWindow(window, 0, 0, layout.width, layout.height, true);
  return window;
}
