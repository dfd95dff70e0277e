/*
 * Builds the game's main window without a standard frame. CreateGameWindow registers a class,
 * creates the window with no size, removes its frame styles, cuts its outline from the mask
 * bitmap, centres it and hooks up the drawn caption buttons. Sizes, positions and the mask come
 * from g.Layout(), so the client type must be settled before the call. The mask step also hands
 * back the size that the centring uses, so it has to run first.
 */
#include "shell/GameWindow.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "host/Global.h"
#include "platform/DeviceContext.h"
#include "platform/Display.h"
#include "platform/Gdi.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "shell/CaptionButtons.h"
#include "shell/WindowProcedure.h"
#include "windowing/BitmapRegion.h"

namespace {

// Class styles: redraw the whole window when its width or height changes.
constexpr std::uint32_t kClassVerticalRedraw = 0x0001;
constexpr std::uint32_t kClassHorizontalRedraw = 0x0002;

// The mask's white pixels (exactly white, with this tolerance) are cut away.
constexpr std::uint32_t kMaskTransparentColour = 0xFFFFFF;
constexpr std::uint32_t kMaskTolerance = 0x101010;

struct BitmapDeleter {
  void operator()(plat::BitmapObject* bitmap) const { plat::DeleteBitmap(bitmap); }
};
using BitmapPtr = std::unique_ptr<plat::BitmapObject, BitmapDeleter>;

// Cuts the window to the mask's shape and gives the mask's size; a window without a mask, or
// with a mask that leaves nothing, stays rectangular.
void ApplyWindowShape(plat::WindowHandle window, plat::InstanceHandle instance,
                      std::uint32_t maskBitmap, std::int32_t& maskWidth, std::int32_t& maskHeight) {
  // A mask that fails to load returns before the sizes are written, so the caller's defaults, the
  // layout's window size, stay in them.
  const BitmapPtr mask(plat::LoadBitmapResource(instance, maskBitmap));
  if (!mask || !plat::GetBitmapSize(mask.get(), maskWidth, maskHeight)) return;
  const plat::RegionHandle region = BitmapToRegion(mask.get(), kMaskTransparentColour, kMaskTolerance);
  if (region != nullptr) {
    // From here on the region belongs to the system.
    plat::SetWindowRegion(window, region, true);
    const plat::DeviceContextHandle context = plat::GetWholeWindowDeviceContext(window);
    plat::SelectClipRegion(context, region);
    plat::ReleaseDeviceContext(window, context);
  }
}

void AddCaptionButtons(plat::WindowHandle window, plat::InstanceHandle instance,
                       const ClientLayout& layout) {
  std::int32_t width = 0;
  std::int32_t height = 0;
  // When this bitmap cannot be loaded, width and height stay 0 and the buttons get empty
  // rectangles.
  if (const BitmapPtr size{plat::LoadBitmapResource(instance, game_resource::CaptionButtonSize)}) {
    plat::GetBitmapSize(size.get(), width, height);
  }
  // The rows run minimise, maximise, close. captionButtonX is indexed by the same row and
  // kCommands relies on the same order, so the three must change together.
  const std::uint32_t faces[3][2] = {
      {game_resource::MinimiseButton, game_resource::MinimiseButtonPressed},
      {game_resource::MaximiseButton, game_resource::MaximiseButtonPressed},
      {game_resource::CloseButton, game_resource::CloseButtonPressed},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    const std::int32_t x = layout.captionButtonX[i];
    const std::int32_t y = layout.captionButtonY;
    g_CaptionButtons.AddButton(plat::Rect{x, y, x + width, y + height}, faces[i][0], faces[i][1]);
  }
  // The handle is captured by value because the callback outlives this call. Its index is used
  // unchecked, so it must be 0 to 2.
  g_CaptionButtons.Attach(window, [window](int index) {
    static constexpr plat::WParam kCommands[] = {plat::system_command::Minimize,
                                                 plat::system_command::Maximize,
                                                 plat::system_command::Close};
    plat::SendWindowMessage(window, plat::msg::SysCommand,
                            kCommands[static_cast<std::size_t>(index)], 0);
  });
}

}  // namespace

std::string MakeRandomClassName() {
  const int length = 25 + std::rand() % 15;
  std::string name;
  name.reserve(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) {
    const int r = std::rand();
    // One draw picks both the kind and the character: r = 27 leaves 3 by 4, so a letter, and 1 by
    // 26, so 'B'; r = 8 is divisible by 4 and gives the digit '8'.
    name += (r % 4 != 0) ? static_cast<char>('A' + r % 26) : static_cast<char>('0' + r % 10);
  }
  return name;
}

plat::WindowHandle CreateGameWindow(plat::InstanceHandle instance) {
  char caption[256] = {};
  plat::LoadStringResource(instance, game_resource::ProductName, caption, sizeof caption);

  // A class name of its own on every start, so that nothing finds the window by its class.
  const std::string className = MakeRandomClassName();
  const plat::WindowClass windowClass{className.c_str(),
                                      &GameWindowProcedure,
                                      instance,
                                      kClassVerticalRedraw | kClassHorizontalRedraw,
                                      game_resource::Icon,
                                      plat::ClassCursor::Arrow,
                                      plat::ClassBackground::Black};
  if (!plat::RegisterWindowClass(windowClass)) return nullptr;

  // No visible style is set, so the window stays hidden; its zero size is replaced by MoveWindow
  // below, once the mask is known.
  const std::uint32_t createStyle = plat::style::ClipSiblings | plat::style::ClipChildren |
                                    plat::style::SysMenu | plat::style::ThickFrame |
                                    plat::style::MinimizeBox | plat::style::MaximizeBox;
  const plat::WindowHandle window =
      plat::CreateTopLevelWindow(className.c_str(), caption, createStyle, 0, 0, 0, 0, instance);
  if (window == nullptr) return nullptr;

  // The frame is drawn by the game itself: no caption bar and no sizing frame.
  const std::uint32_t style = plat::GetWindowStyle(window);
  // Windows gives an overlapped window a caption even when none is asked for, so Caption is
  // cleared here although createStyle lacks it.
  const std::uint32_t frameless = style & ~(plat::style::Caption | plat::style::ThickFrame);
  if (frameless != style) {
    plat::SetWindowStyle(window, frameless);
    // FrameChanged makes Windows compute the client area again for the new style; NoMove and
    // NoSize make it ignore the four zeros.
    plat::SetWindowPosition(window, 0, 0, 0, 0,
                            plat::position::NoMove | plat::position::NoSize |
                                plat::position::NoZOrder | plat::position::NoActivate |
                                plat::position::FrameChanged);
  }

  const ClientLayout& layout = g.Layout();
  std::int32_t maskWidth = layout.windowWidth;
  std::int32_t maskHeight = layout.windowHeight;
  ApplyWindowShape(window, instance, layout.maskBitmap, maskWidth, maskHeight);

  // Centres by the mask's size, while the window itself takes the layout's size. A mask 1000 wide
  // on a 1920 screen gives x = 460; on an 800 screen the result of -100 is raised to 0, so the
  // left edge stays on the screen.
  const std::int32_t x = std::max(0, (plat::ScreenWidth() - maskWidth) / 2);
  const std::int32_t y = std::max(0, (plat::ScreenHeight() - maskHeight) / 2);
  plat::MoveWindow(window, x, y, layout.windowWidth, layout.windowHeight, true);

  AddCaptionButtons(window, instance, layout);
  return window;
}
