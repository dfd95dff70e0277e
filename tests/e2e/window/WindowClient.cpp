// A small windowed program for the window tests: one shaped, self-framed window that writes
// the messages it receives to standard output, one line each.
//
// The window: 300x200 at (100, 100), client area inset 20/30/10/10, a red frame, a green
// client area, the top-left 40x40 corner cut away, the whole frame dragging the window, F10
// as hot key 100, which hides the window and shows it again (like a boss key).

#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/DeviceContext.h"
#include "platform/Display.h"
#include "platform/Gdi.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Window.h"

namespace {

// The window covers screen pixels 100 to 399 across and 100 to 299 down. The window tests read
// screenshot pixels at fixed screen positions, so moving or resizing the window here means
// changing their numbers too.
constexpr int kLeft = 100;
constexpr int kTop = 100;
constexpr int kWidth = 300;
constexpr int kHeight = 200;
// The insets leave a client area of 270x160, from 300 - 20 - 10 and 200 - 30 - 10. On screen it
// starts at (120, 130) and its last pixel is (389, 289).
constexpr plat::Rect kInsets{20, 30, 10, 10};
constexpr std::uint32_t kFrameColour = 0xFF0000;
constexpr std::uint16_t kClientColour = 0x07E0;  // green, 5-6-5
constexpr int kHotKeyId = 100;

// The flush after each line matters because standard output to a file or pipe is buffered in
// blocks. Without it a reader would see a line only when the buffer fills or the program ends.
void Log(const char* format, auto... values) {
  std::printf(format, values...);
  std::printf("\n");
  std::fflush(stdout);
}

// Works in whole-window coordinates: the bitmap is as large as the window, and the client
// rectangle (20, 30) to (290, 190) is clipped out before drawing. Drawing first would put red over
// the green client area.
void PaintFrame(plat::WindowHandle window) {
  const std::vector<std::uint32_t> red(static_cast<std::size_t>(kWidth) * kHeight, kFrameColour);
  const plat::BitmapHandle skin = plat::CreateBitmap32(kWidth, kHeight, red.data());
  const plat::DeviceContextHandle context = plat::GetWholeWindowDeviceContext(window);
  plat::ExcludeClipRect(context, plat::Rect{kInsets.left, kInsets.top, kWidth - kInsets.right,
                                            kHeight - kInsets.bottom});
  plat::DrawBitmap(context, 0, 0, kWidth, kHeight, skin, 0, 0);
  plat::ReleaseDeviceContext(window, context);
  plat::DeleteBitmap(skin);
}

// The client rectangle starts at (0, 0), so its right and bottom serve as width and height: 270 *
// 160 = 43200 pixels once the window has its full size.
void PaintClient(plat::WindowHandle window) {
  plat::Rect client;
  plat::GetClientRect(window, client);
  const std::vector<std::uint16_t> green(static_cast<std::size_t>(client.right) * client.bottom,
                                         kClientColour);
  const plat::DeviceContextHandle context = plat::GetWindowDeviceContext(window);
  plat::PresentPixels(context, 0, 0, green.data(), client.right, client.right, client.bottom);
  plat::ReleaseDeviceContext(window, context);
}

// Logged messages that the default procedure must still act on leave the switch with break; those
// that end here return 0.
plat::LResult Procedure(plat::WindowHandle window, std::uint32_t id, plat::WParam wParam,
                        plat::LParam lParam) {
  switch (id) {
    // The rectangle behind lParam arrives as the window's and leaves as the client area's, changed
    // in place: (100, 100, 400, 300) becomes (120, 130, 390, 290).
    case plat::msg::NcCalcSize: {
      auto* rect = reinterpret_cast<plat::Rect*>(lParam);
      rect->left += kInsets.left;
      rect->top += kInsets.top;
      rect->right -= kInsets.right;
      rect->bottom -= kInsets.bottom;
      return 0;
    }
    // Every answer other than the client area becomes a caption hit, which is what makes the whole
    // red frame a handle for dragging.
    case plat::msg::NcHitTest: {
      const plat::LResult answer = plat::DefaultWindowProcedure(window, id, wParam, lParam);
      return answer == plat::hit::Client ? answer : plat::hit::Caption;
    }
    case plat::msg::NcPaint:
      PaintFrame(window);
      return 0;
    case plat::msg::Paint:
      PaintClient(window);
      return 0;
    case plat::msg::KeyDown:
    case plat::msg::KeyUp:
    case plat::msg::SysKeyDown:
    case plat::msg::SysKeyUp:
      // Cutting lParam to 32 bits keeps a set bit 31 from printing as a sign-extended 64-bit
      // number, so the release of A reads 0xc01e0001.
      Log("key %u %#x %#lx", id, static_cast<unsigned>(wParam),
          static_cast<unsigned long>(static_cast<std::uint32_t>(lParam)));
      break;
    case plat::msg::Char:
      Log("char %#x", static_cast<unsigned>(wParam));
      return 0;
    case plat::msg::HotKey: {
      Log("hotkey %d", static_cast<int>(wParam));
      // Visibility is read before the change, and the line logged afterwards gives the opposite
      // state: the first press logs "visible 0", the second "visible 1".
      const bool visible = plat::IsWindowVisible(window);
      plat::ShowWindow(window, visible ? plat::show::Hide : plat::show::Show);
      Log("visible %d", visible ? 0 : 1);
      return 0;
    }
    case plat::msg::Move:
      // The position is that of the client area, so a window dragged to (200, 150) logs "move 220
      // 180". The signed halves keep positions left of or above the screen negative.
      Log("move %d %d", plat::SignedLowWord(lParam), plat::SignedHighWord(lParam));
      return 0;
    case plat::msg::Activate:
      Log("activate %u", plat::LowWord(wParam));
      return 0;
    case plat::msg::NcLButtonDown:
      Log("nclbuttondown %u %d %d", static_cast<unsigned>(wParam), plat::SignedLowWord(lParam),
          plat::SignedHighWord(lParam));
      // The press has to go on to the default procedure, since that is where a press on a caption
      // turns into a move of the window.
      break;
    case plat::msg::LButtonDown:
      Log("lbuttondown %d %d", plat::SignedLowWord(lParam), plat::SignedHighWord(lParam));
      return 0;
    case plat::msg::Destroy:
      plat::PostQuit(0);
      return 0;
    default:
      break;
  }
  return plat::DefaultWindowProcedure(window, id, wParam, lParam);
}

// The display modes as the program sees them, and what asking for modes answers.
void LogDisplayModes() {
  plat::DisplayMode mode;
  // Indexes run from 0 until the first one that has no mode.
  for (std::uint32_t i = 0; plat::EnumerateDisplayMode(i, mode); ++i) {
    Log("mode %u %u %u", mode.width, mode.height, mode.bitsPerPixel);
  }
  const auto width = static_cast<std::uint32_t>(plat::ScreenWidth());
  const auto height = static_cast<std::uint32_t>(plat::ScreenHeight());
  Log("screen %u %u", width, height);
  // Each request differs from the screen in at most one respect. On an 800x600x16 screen they ask
  // for the same mode, then 8 bits, then 400x300; the depth of 16 is fixed here, so the test
  // chooses a screen of that depth.
  Log("change-same %ld", plat::ChangeDisplayMode({width, height, 16, 75}));
  Log("change-depth %ld", plat::ChangeDisplayMode({width, height, 8, 75}));
  Log("change-size %ld", plat::ChangeDisplayMode({width / 2, height / 2, 16, 75}));
  Log("restore %ld", plat::RestoreDisplayMode());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "modes") LogDisplayModes();
  const plat::WindowClass windowClass{"VelmoraWindowTest", &Procedure, nullptr, 0};
  if (!plat::RegisterWindowClass(windowClass)) return 1;
  const plat::WindowHandle window = plat::CreateTopLevelWindow(
      "VelmoraWindowTest", "Velmora window test", 0, kLeft, kTop, 0, 0, nullptr);
  if (window == nullptr) return 2;
  // Sized after creation, as the game does, so that the client area comes from NcCalcSize.
  plat::MoveWindow(window, kLeft, kTop, kWidth, kHeight, true);
  // The two rectangles together leave out only the 40x40 corner: one is the strip to its right,
  // the other the full width below it. Screen pixel (105, 105) is window pixel (5, 5) and lies in
  // neither.
  const plat::Rect kept[] = {{40, 0, kWidth, 40}, {0, 40, kWidth, kHeight}};
  plat::SetWindowRegion(window, plat::CreateRegionFromRects(kept, 2), true);
  Log("hotkey-registered %d", plat::RegisterHotKey(window, kHotKeyId, 0, plat::vk::F10) ? 1 : 0);
  plat::ShowWindow(window, plat::show::Show);
  plat::Point client{};
  plat::ClientToScreen(window, client);
  // Logged last, once size, region, hot key and visibility are set. The origin (0, 0) of the
  // client area should come out as 120 130.
  Log("ready %d %d", client.x, client.y);

  plat::Message message;
  while (plat::WaitWindowMessage(message)) {
    // Translation comes before dispatch because it is what turns key presses into the Char
    // messages that the window procedure logs.
    plat::TranslateWindowMessage(message);
    plat::DispatchWindowMessage(message);
  }
  Log("%s", "quit");
  return 0;
}
