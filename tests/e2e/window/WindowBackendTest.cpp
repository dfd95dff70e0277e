#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/TestDirectory.h"

namespace {

namespace fs = std::filesystem;
using velmora::test::ReadFileBytes;

// The client's window (see WindowClient.cpp): 300x200 at (100, 100), client area inset
// 20/30/10/10, red frame, green client area, top-left 40x40 corner cut away.
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream directories(path != nullptr ? path : "");
  std::string directory;
  while (std::getline(directories, directory, ':')) {
    if (!directory.empty() && fs::exists(fs::path(directory) / program)) return true;
  }
  return false;
}

// A binary PPM screenshot.
struct Screenshot {
  int width = 0;
  int height = 0;
  std::string bytes;
  std::size_t data = 0;

  static Screenshot Read(const fs::path& path) {
    Screenshot shot;
    shot.bytes = ReadFileBytes(path);
    std::istringstream header(shot.bytes);
    std::string magic;
    int maximum = 0;
    header >> magic >> shot.width >> shot.height >> maximum;
    if (magic != "P6" || maximum != 255) return Screenshot{};
    shot.data = static_cast<std::size_t>(header.tellg()) + 1;
    if (shot.bytes.size() < shot.data + static_cast<std::size_t>(shot.width) * shot.height * 3) {
      return Screenshot{};
    }
    return shot;
  }

  std::uint32_t At(int x, int y) const {
    const std::size_t at = data + (static_cast<std::size_t>(y) * width + x) * 3;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
    return byte(at) << 16 | byte(at + 1) << 8 | byte(at + 2);
  }
};

class WindowBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"xvfb-run", "xdotool", "import", "xwininfo"}) {
      if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed; the window tests need an X server";
    }
  }

  // Runs one scenario of run_scenario.sh on a fresh virtual screen.
  void Run(const std::string& scenario, const std::string& screen = "1024x768x24") {
    velmora::test::ProgramOptions options;
    options.environment.emplace_back("VELMORA_HEADLESS", "0");
    options.timeoutMs = 60000;
    const auto result = velmora::test::RunProgram(
        {"xvfb-run", "-a", "-s", "-screen 0 " + screen, "bash", WINDOW_SCENARIO_SCRIPT,
         WINDOW_TEST_CLIENT, output_.PathText(), scenario},
        options);
    ASSERT_TRUE(result.finished) << result.output;
    ASSERT_EQ(result.exitCode, 0) << result.output << Log();
  }

  std::string Log() const { return ReadFileBytes(output_ / "client.log"); }

  std::vector<std::string> LogLines(const std::string& prefix) const {
    std::vector<std::string> lines;
    std::istringstream log(Log());
    std::string line;
    while (std::getline(log, line)) {
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    }
    return lines;
  }

  velmora::test::TestDirectory output_;
};

TEST_F(WindowBackendTest, TheShapedWindowShowsTheDesktopThroughItsCutCorner) {
  Run("shape");
  const Screenshot screen = Screenshot::Read(output_ / "screen.ppm");
  ASSERT_EQ(screen.width, 1024);
  ASSERT_EQ(screen.height, 768);
  const std::uint32_t desktop = screen.At(1000, 700);
  EXPECT_EQ(screen.At(105, 105), desktop) << "the cut-away corner";
  EXPECT_NE(desktop, kRed);
  EXPECT_EQ(screen.At(150, 105), kRed) << "the frame beside the corner";
  EXPECT_EQ(screen.At(105, 250), kRed) << "the frame below the corner";
  EXPECT_EQ(screen.At(125, 145), kGreen) << "the client area, inset (20, 30)";
  EXPECT_EQ(screen.At(389, 289), kGreen) << "the client area's last pixel";
  EXPECT_EQ(screen.At(395, 295), kRed) << "the frame's bottom-right corner";
  EXPECT_EQ(screen.At(400, 300), desktop) << "past the window";
}

TEST_F(WindowBackendTest, DraggingTheFrameMovesTheWindowWithTheMouse) {
  Run("drag");
  // The press on the frame (hit-tested as caption) reaches the window first.
  EXPECT_EQ(LogLines("nclbuttondown"), std::vector<std::string>{"nclbuttondown 2 200 110"});
  // The mouse went from (200, 110) to (300, 160): the window follows by (100, 50).
  const auto moves = LogLines("move ");
  ASSERT_FALSE(moves.empty()) << Log();
  EXPECT_EQ(moves.back(), "move 220 180");
  EXPECT_EQ(ReadFileBytes(output_ / "geometry.txt"), "200 150\n");
  EXPECT_TRUE(LogLines("lbuttondown").empty()) << "the release after a drag is no click";
}

TEST_F(WindowBackendTest, F10ReachesTheWindowAsHotKeyAlsoWhileItIsHidden) {
  Run("hotkey");
  EXPECT_EQ(LogLines("hotkey-registered"), std::vector<std::string>{"hotkey-registered 1"});
  EXPECT_EQ(LogLines("hotkey "), (std::vector<std::string>{"hotkey 100", "hotkey 100"}));
  EXPECT_EQ(LogLines("visible"), (std::vector<std::string>{"visible 0", "visible 1"}));
  // The grabbed key never arrives as an ordinary key.
  EXPECT_TRUE(LogLines("key ").empty()) << Log();
}

TEST_F(WindowBackendTest, KeysArriveWithWindowsVirtualKeysScanCodesAndCharacters) {
  Run("key");
  const auto keys = LogLines("key ");
  const auto has = [&](const std::string& line) {
    return std::find(keys.begin(), keys.end(), line) != keys.end();
  };
  // A: KeyDown 0x41, scan code 0x1E, repeat 1; KeyUp with bits 30 and 31.
  EXPECT_TRUE(has("key 256 0x41 0x1e0001")) << Log();
  EXPECT_TRUE(has("key 257 0x41 0xc01e0001")) << Log();
  // Shift+B: the generic Shift key, then B.
  EXPECT_TRUE(has("key 256 0x10 0x2a0001")) << Log();
  EXPECT_TRUE(has("key 256 0x42 0x300001")) << Log();
  // Alt+X: system keys with bit 29 (Alt held).
  EXPECT_TRUE(has("key 260 0x12 0x20380001")) << Log();
  EXPECT_TRUE(has("key 260 0x58 0x202d0001")) << Log();
  // The characters come through TranslateWindowMessage from what the keyboard typed; a
  // character outside ASCII comes as its two GBK bytes.
  EXPECT_EQ(LogLines("char"),
            (std::vector<std::string>{"char 0x61", "char 0x42", "char 0xd6", "char 0xd0"}));
}

TEST_F(WindowBackendTest, TheOneModeOfTheVirtualScreenIsTheOnlyModeToChangeTo) {
  Run("modes", "800x600x16");
  EXPECT_EQ(LogLines("mode "), std::vector<std::string>{"mode 800 600 16"});
  EXPECT_EQ(LogLines("screen "), std::vector<std::string>{"screen 800 600"});
  EXPECT_EQ(LogLines("change-same "), std::vector<std::string>{"change-same 0"});
  // X keeps its depth, and the virtual screen has no other size: both are bad modes.
  EXPECT_EQ(LogLines("change-depth "), std::vector<std::string>{"change-depth -2"});
  EXPECT_EQ(LogLines("change-size "), std::vector<std::string>{"change-size -2"});
  EXPECT_EQ(LogLines("restore "), std::vector<std::string>{"restore 0"});
}

}  // namespace
