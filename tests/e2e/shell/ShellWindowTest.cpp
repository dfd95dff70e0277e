#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/Processes.h"
#include "tests/e2e/shell/XvfbDisplay.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestDirectory.h"

namespace {

namespace fs = std::filesystem;
using shell_e2e::XvfbDisplay;
using velmora::test::ReadFileBytes;
using velmora::test::TestDirectory;

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The 800x600 game window: its size, its game area and its close button, in window
// coordinates.
constexpr int kWindowWidth = 866;
constexpr int kWindowHeight = 668;
constexpr int kClientLeft = 33;
constexpr int kClientTop = 38;
constexpr int kClientRight = 833;
constexpr int kClientBottom = 638;
constexpr int kCloseButtonX = 810 + 9;
constexpr int kCloseButtonY = 20 + 8;

bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 8) {
  for (int shift : {16, 8, 0}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) {
      return false;
    }
  }
  return true;
}

// The ticker's green text (54, 186, 34) as the screen shows it.
bool IsTickerGreen(std::uint32_t rgb) { return Near(rgb, 0x36BA22, 24); }

// A copy of the install tree running on an Xvfb screen of its own, as a player would see it.
class ShellWindowRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(_WIN32)
    GTEST_SKIP() << "the game runs on an Xvfb screen of the test's own, which a Windows program "
                    "cannot start";
#endif
  }

  void StartGame(const std::string& screen, const std::string& settings = "") {
    display_ = std::make_unique<XvfbDisplay>(screen);
    ASSERT_FALSE(display_->Name().empty()) << "Xvfb did not start";
    velmora::test::CopyInstallTree(tree_.Path());
    fs::remove_all(tree_.Path() / "Log");
    fs::remove_all(tree_.Path() / "Screenshots");
    if (!settings.empty()) tree_.Write("config.ini", settings);

    outputPath_ = velmora::test::FreshOutputPath();
    const std::string workingDirectory = tree_.PathText();
    plat::StartOptions options;
    options.workingDirectory = workingDirectory.c_str();
    options.outputFile = outputPath_.c_str();
    options.environment = {{"DISPLAY", display_->Name()},
                           {"VELMORA_HEADLESS", ""},
                           {"VELMORA_QUIT_AFTER_MS", "180000"}};
    const std::string commandLine =
        plat::JoinCommandLine({(tree_.Path() / "VelmoraGame.exe").string(), "-q", "123"});
    ASSERT_TRUE(plat::StartProcess(commandLine.c_str(), options, &game_)) << commandLine;
    started_ = true;
    ASSERT_TRUE(shell_e2e::WaitUntil(
        [&] {
          const auto window = display_->FindWindow("Velmora");
          return window && window->viewable && FramePainted(*window);
        },
        // Start-up loads every configuration table; a busy machine takes its time.
        60000))
        << Output();
    window_ = *display_->FindWindow("Velmora");
  }

  void TearDown() override {
    if (started_) {
      int exitCode = 0;
      if (!game_.Wait(0, exitCode)) {
        game_.Terminate();
        game_.Wait(5000, exitCode);
      }
    }
    display_.reset();
    std::error_code ignored;
    fs::remove(outputPath_, ignored);
  }

  // The frame shows its skin once the first frame paint has happened.
  bool FramePainted(const XvfbDisplay::Window& window) const {
    const auto screen = display_->Screenshot();
    const int x = window.x + kClientLeft / 2;
    const int y = window.y + kWindowHeight / 2;
    return screen.Contains(x, y) && screen.At(x, y) != 0;
  }

  bool GameRunning() {
    int exitCode = 0;
    return !game_.Wait(0, exitCode);
  }

  std::string Output() const { return ReadFileBytes(outputPath_); }
  std::string Trace() const { return ReadFileBytes(tree_.Path() / "Log" / "trace.txt"); }

  // The mouse over the middle of the game area and the keyboard on the game window: the
  // game is active then.
  void FocusGame() {
    display_->Run({"xdotool", "mousemove", std::to_string(window_.x + 400),
                   std::to_string(window_.y + 300)});
    display_->Run({"xdotool", "windowfocus", "--sync", window_.id});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }

  void PressKey(const std::string& key) {
    display_->Run({"xdotool", "key", key});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }

  // A press and a release a moment apart, as a player clicks.
  void ClickAt(int x, int y) {
    display_->Run({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    display_->Run({"xdotool", "mousedown", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    display_->Run({"xdotool", "mouseup", "1"});
  }

  XvfbDisplay::Window Refreshed() const { return *display_->FindWindow("Velmora"); }

  TestDirectory tree_;
  std::unique_ptr<XvfbDisplay> display_;
  plat::ChildProcess game_;
  bool started_ = false;
  std::string outputPath_;
  XvfbDisplay::Window window_;
};

TEST_F(ShellWindowRunTest, TheWindowHasItsSkinnedShapeAroundAn800x600GameAreaAt33And38) {
  ASSERT_NO_FATAL_FAILURE(StartGame("1280x1024x24"));
  EXPECT_EQ(window_.width, kWindowWidth);
  EXPECT_EQ(window_.height, kWindowHeight);
  // Centred on the screen.
  EXPECT_EQ(window_.x, (1280 - kWindowWidth) / 2);
  EXPECT_EQ(window_.y, (1024 - kWindowHeight) / 2);

  // Let the status ticker draw its first text at the game area's top-left corner.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto screen = display_->Screenshot();
  ASSERT_TRUE(screen.Contains(window_.x + kWindowWidth - 1, window_.y + kWindowHeight - 1));
  const auto skin = shell_e2e::ReadBitmap24(tree_.Path() / "res" / "bitmap_231.bmp");
  const auto mask = shell_e2e::ReadBitmap24(tree_.Path() / "res" / "bitmap_232.bmp");
  ASSERT_EQ(skin.width, kWindowWidth);
  ASSERT_EQ(mask.width, kWindowWidth);
  const auto onScreen = [&](int x, int y) { return screen.At(window_.x + x, window_.y + y); };

  // The window's corners are cut away: the black desktop shows where the skin is white.
  for (const auto& [x, y] : {std::pair{1, 1}, std::pair{kWindowWidth - 2, 1},
                             std::pair{1, kWindowHeight - 2},
                             std::pair{kWindowWidth - 2, kWindowHeight - 2}}) {
    ASSERT_EQ(mask.At(x, y), 0xFFFFFFu);
    EXPECT_EQ(skin.At(x, y), 0xFFFFFFu);
    EXPECT_EQ(onScreen(x, y), 0u) << "desktop at " << x << ", " << y;
  }

  // The frame around the game area is the skin's, up to the game area's edges.
  int framePixels = 0;
  int matching = 0;
  for (int y = 0; y < kWindowHeight; y += 3) {
    for (int x = 0; x < kWindowWidth; x += 3) {
      const bool inClient = x >= kClientLeft && x < kClientRight && y >= kClientTop && y < kClientBottom;
      const bool onButtons = y >= 20 && y < 36 && x >= 770 && x < 828;
      if (inClient || onButtons || mask.At(x, y) == 0xFFFFFF) continue;
      ++framePixels;
      if (Near(onScreen(x, y), skin.At(x, y))) ++matching;
    }
  }
  EXPECT_GT(framePixels, 5000);
  EXPECT_GE(matching * 100, framePixels * 99) << matching << " of " << framePixels;

  // The game's own drawing starts at (33, 38): the ticker's text lies just inside that corner
  // and nowhere outside the game area.
  int tickerLeft = kWindowWidth;
  int tickerTop = kWindowHeight;
  for (int y = 0; y < kWindowHeight; ++y) {
    for (int x = 0; x < kWindowWidth; ++x) {
      if (!IsTickerGreen(onScreen(x, y))) continue;
      tickerLeft = std::min(tickerLeft, x);
      tickerTop = std::min(tickerTop, y);
    }
  }
  EXPECT_GE(tickerLeft, kClientLeft);
  EXPECT_LE(tickerLeft, kClientLeft + 3);
  EXPECT_GE(tickerTop, kClientTop);
  EXPECT_LE(tickerTop, kClientTop + 4);
}

TEST_F(ShellWindowRunTest, PrintScreenWritesAQuality90JpegNamedAfterTheTime) {
  ASSERT_NO_FATAL_FAILURE(StartGame("1280x1024x24"));
  FocusGame();
  const plat::LocalTime before = plat::CurrentLocalTime();
  PressKey("Print");
  const fs::path folder = tree_.Path() / "Screenshots";
  ASSERT_TRUE(shell_e2e::WaitUntil([&] { return fs::exists(folder) && !fs::is_empty(folder); }, 5000))
      << Output();
  const plat::LocalTime after = plat::CurrentLocalTime();

  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  const auto nameAt = [](const plat::LocalTime& t) {
    char name[64];
    std::snprintf(name, sizeof name, "screen_%02d%02d%02d%02d%02d.jpg", t.month, t.day, t.hour,
                  t.minute, t.second);
    return std::string(name);
  };
  const std::string name = files[0].filename().string();
  EXPECT_GE(name, nameAt(before));
  EXPECT_LE(name, nameAt(after));

  const std::string facts = display_->Run({"identify", "-verbose", files[0].string()});
  EXPECT_NE(facts.find("Geometry: 800x600"), std::string::npos) << facts;
  EXPECT_NE(facts.find("Quality: 90"), std::string::npos) << facts;
  EXPECT_NE(facts.find("sampling-factor: 2x2,1x1,1x1"), std::string::npos) << facts;
}

TEST_F(ShellWindowRunTest, TheCloseButtonAsksAndNoKeepsTheGameRunning) {
  ASSERT_NO_FATAL_FAILURE(StartGame("1280x1024x24"));
  ClickAt(window_.x + kCloseButtonX, window_.y + kCloseButtonY);

  const std::string caption = Utf8(u8"提示");
  ASSERT_TRUE(shell_e2e::WaitUntil([&] { return display_->FindWindow(caption).has_value(); }, 5000))
      << Output();
  const auto box = *display_->FindWindow(caption);
  display_->Run({"xdotool", "windowfocus", "--sync", box.id});
  // No is the box's default answer.
  PressKey("Return");

  EXPECT_TRUE(shell_e2e::WaitUntil([&] { return !display_->FindWindow(caption).has_value(); }, 5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_TRUE(GameRunning()) << Output();
  EXPECT_TRUE(Refreshed().viewable);
}

TEST_F(ShellWindowRunTest, F11SwitchesToFullScreenAndBack) {
  // Xvfb cannot change modes; its only mode is the game area's 800x600 at 16 bits.
  ASSERT_NO_FATAL_FAILURE(StartGame("800x600x16"));
  EXPECT_EQ(window_.x, 0);
  EXPECT_EQ(window_.y, 0);
  FocusGame();

  PressKey("F11");
  // Full-screen: the game area covers the screen, the frame lies outside it.
  EXPECT_TRUE(shell_e2e::WaitUntil([&] { return Refreshed().x == -kClientLeft; }, 3000));
  EXPECT_EQ(Refreshed().y, -kClientTop);
  EXPECT_NE(Trace().find("DEVMODE = 800*600*16"), std::string::npos) << Trace();

  PressKey("F11");
  // Windowed again: centred on the screen, which is smaller than the window.
  EXPECT_TRUE(shell_e2e::WaitUntil([&] { return Refreshed().y == (600 - kWindowHeight) / 2; }, 3000));
  EXPECT_EQ(Refreshed().x, (800 - kWindowWidth) / 2);
  EXPECT_TRUE(Refreshed().viewable);
  EXPECT_TRUE(GameRunning());
}

TEST_F(ShellWindowRunTest, WithTheBossKeyF10HidesTheGameAndItsOwnedChatWindowAndShowsThem) {
  ASSERT_NO_FATAL_FAILURE(StartGame("1280x1024x24", "[Option]\r\nClientType=1\r\nBossKey=1\r\n"));
  const auto chatBefore = display_->FindWindow("IndepentChat");
  ASSERT_TRUE(chatBefore.has_value()) << "the 800x600 client has its chat window";
  // Owned by the game window: transient for it, so that a window manager keeps it above the
  // game window, off the task bar, and iconifies it with it.
  const std::string owner = display_->Run({"xprop", "-id", chatBefore->id, "WM_TRANSIENT_FOR"});
  const std::size_t ownerId = owner.find("# ");
  ASSERT_NE(ownerId, std::string::npos) << owner;
  EXPECT_EQ(std::stoul(owner.substr(ownerId + 2), nullptr, 16),
            std::stoul(window_.id, nullptr, 16))
      << owner;

  // A global hot key: it works whichever window has the keyboard.
  PressKey("F10");
  EXPECT_TRUE(shell_e2e::WaitUntil([&] { return !Refreshed().viewable; }, 3000));
  EXPECT_FALSE(display_->FindWindow("IndepentChat")->viewable);

  PressKey("F10");
  EXPECT_TRUE(shell_e2e::WaitUntil([&] { return Refreshed().viewable; }, 3000));
  EXPECT_EQ(display_->FindWindow("IndepentChat")->viewable, chatBefore->viewable);
  EXPECT_EQ(Trace().find("Register Boss Key Failed!"), std::string::npos);
}

}  // namespace
