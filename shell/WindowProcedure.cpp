#include "shell/WindowProcedure.h"

#include "platform/Messages.h"
#include "platform/Window.h"

plat::LResult GameWindowProcedure(plat::WindowHandle window, std::uint32_t message,
                                  plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::msg::Destroy:
      plat::PostQuit(0);
      return 0;
    case plat::msg::Close:
      plat::DestroyWindow(window);
      return 0;
    default:
      return plat::DefaultWindowProcedure(window, message, wParam, lParam);
  }
}
