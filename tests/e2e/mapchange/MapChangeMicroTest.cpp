// The micro client's map change end to end: the development server announces a change to a
// map whose files the client lacks, the files come from the resource server, the client
// answers with message 4257, and the server's change-map message brings the new map on the
// screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/mapchange/MapChangeRun.h"
#include "tests/e2e/shell/XvfbDisplay.h"
#if defined(_WIN32)
#include "tests/e2e/shell/WindowsScreen.h"
#endif
#include "tests/support/ProgramRun.h"

namespace mapchange_e2e {
namespace {

using velmora::test::ReadFileBytes;

// The 800x600 game area inside the game window.
constexpr int kClientLeft = 33;
constexpr int kClientTop = 38;
constexpr int kGameWidth = 800;
constexpr int kGameHeight = 600;

// The announcement's values, all different so that their order shows.
constexpr int kA = 7;
constexpr int kC = 9;
constexpr int kD = 11;

// Generous limits for a busy machine; none of them is what the test measures.
constexpr int kStartMs = 90000;
constexpr int kStepMs = 60000;

#if defined(_WIN32)
// The Windows game draws on the screen of the session the test runs in (under Wine the X
// display of the Wine session).
using GameScreen = shell_e2e::WindowsScreen;
#else
// The game on an Xvfb screen of the test's own.
using GameScreen = shell_e2e::XvfbDisplay;
#endif

// The game area as the screen shows it, 0x00RRGGBB a pixel.
std::vector<std::uint32_t> GameArea(const GameScreen& display) {
  const auto window = display.FindWindow("Velmora");
  const shell_e2e::XvfbDisplay::Picture screen = display.Screenshot();
  std::vector<std::uint32_t> pixels;
  if (!window) return pixels;
  for (int y = 0; y < kGameHeight; ++y) {
    for (int x = 0; x < kGameWidth; ++x) {
      const int screenX = window->x + kClientLeft + x;
      const int screenY = window->y + kClientTop + y;
      if (!screen.Contains(screenX, screenY)) return {};
      pixels.push_back(screen.At(screenX, screenY));
    }
  }
  return pixels;
}

// The game area once the frames shown have settled on a drawn picture (more than one colour,
// the same twice in a row); empty when they do not.
std::vector<std::uint32_t> SettledGameArea(const GameScreen& display) {
  std::vector<std::uint32_t> previous;
  std::vector<std::uint32_t> current;
  WaitUntil(
      [&] {
        previous = std::move(current);
        current = GameArea(display);
        return !current.empty() && current == previous &&
               std::adjacent_find(current.begin(), current.end(),
                                  std::not_equal_to<>()) != current.end();
      },
      kStepMs);
  return current == previous ? current : std::vector<std::uint32_t>{};
}

std::size_t DifferingPixels(const std::vector<std::uint32_t>& a,
                            const std::vector<std::uint32_t>& b) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] != b[i] ? 1 : 0;
  return count;
}

TEST(MapChangeMicroTest, TheMissingFilesArriveTheServerIsAnsweredAndTheNewMapIsDrawn) {
  MicroClientTrees trees;
  ResourceServer resources(trees.Server());
  ASSERT_NE(PortOf(resources), 0) << resources.Output();
  DevServer server(trees.Server(),
                   {"--map", std::to_string(kMissingMap), "--x", std::to_string(kMissingX),
                    "--y", std::to_string(kMissingY), "--a", std::to_string(kA), "--c",
                    std::to_string(kC), "--d", std::to_string(kD), "--announce-after-ms",
                    "15000", "--run-ms", "30000", "--accept-timeout-ms", "120000"});
  ASSERT_NE(server.Port(), 0);
  trees.Configure(server.Port(), PortOf(resources));

  std::vector<std::pair<std::string, std::string>> environment = {
      {"VELMORA_HEADLESS", ""}, {"VELMORA_QUIT_AFTER_MS", "240000"}};
#if defined(_WIN32)
  const GameScreen display;
#else
  const GameScreen display("1280x1024x24");
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  environment.emplace_back("DISPLAY", display.Name());
#endif
  BackgroundProgram game({(trees.Client() / "VelmoraGame.exe").string(), "-q", "123"},
                         trees.Client().string(), environment);
  ASSERT_TRUE(game.Started());
  const auto trace = [&] { return ReadFileBytes(trees.Client() / "Log" / "trace.txt"); };
  const std::string loadTime = Utf8(u8"载入地图耗时");

  // The first map, before the announcement.
  ASSERT_TRUE(WaitUntil([&] { return Count(trace(), loadTime) == 1; }, kStartMs))
      << Events(server.Log()) << game.Output();
  const std::vector<std::uint32_t> before = SettledGameArea(display);
  ASSERT_EQ(before.size(), static_cast<std::size_t>(kGameWidth * kGameHeight));
  ASSERT_FALSE(LogTime(server.Log(), "send 5/3/4257 announce"))
      << "the announcement came before the first map was seen\n" << Events(server.Log());

  // The handshake, then the second map.
  ASSERT_TRUE(WaitUntil([&] { return LogTime(server.Log(), "map-ready matches").has_value(); },
                        kStepMs))
      << "the client did not answer the announcement with the same values\n"
      << Events(server.Log()) << game.Output() << resources.Output();
  ASSERT_TRUE(WaitUntil([&] { return Count(trace(), loadTime) == 2; }, kStepMs))
      << Events(server.Log()) << game.Output();
  const std::vector<std::uint32_t> after = SettledGameArea(display);

  const std::string log = server.Log();
  EXPECT_TRUE(LogTime(log, "recv 5/5/4257 map-ready a=7 c=9 d=11 map=2")) << Events(log);
  EXPECT_EQ(Count(log, "recv 5/5/4257"), 1u) << Events(log);
  const auto announced = LogTime(log, "send 5/3/4257 announce");
  const auto ready = LogTime(log, "recv 5/5/4257");
  const auto changed = LogTime(log, "send 5/4 change-map kind=1 map=2");
  ASSERT_TRUE(announced && ready && changed) << Events(log);
  EXPECT_LE(*announced, *ready);
  EXPECT_LE(*ready, *changed);
  for (const std::string& file : MicroClientTrees::MissingFiles()) {
    EXPECT_EQ(ReadFileBytes(trees.Client() / file), ReadFileBytes(trees.Server() / file))
        << file;
  }
  // A different stretch of a different map: most of the game area changes.
  ASSERT_EQ(after.size(), before.size());
  EXPECT_GT(DifferingPixels(before, after), before.size() / 4);
  EXPECT_EQ(game.Output().find("messagebox:"), std::string::npos) << game.Output();
}

}  // namespace
}  // namespace mapchange_e2e
