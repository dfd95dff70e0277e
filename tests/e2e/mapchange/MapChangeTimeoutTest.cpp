// A micro client whose resource server is down: the server orders it onto a map whose files it
// does not have, it waits for them in vain, tells the server it leaves (4138) and quits.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/mapchange/MapChangeRun.h"
#include "tests/support/ProgramRun.h"

namespace mapchange_e2e {
namespace {

// The micro client's limit for a missing file and its pause before quitting.
constexpr long long kWaitLimitMs = 30000;
constexpr long long kLeavePauseMs = 10000;

TEST(MapChangeTimeoutTest, WithoutTheResourceServerTheClientLeavesAfterItsWaitAndPause) {
  MicroClientTrees trees;
  DevServer server(trees.Server(),
                   {"--start-map", std::to_string(kMissingMap), "--start-x",
                    std::to_string(kMissingX), "--start-y", std::to_string(kMissingY),
                    "--announce-after-ms", "-1", "--accept-timeout-ms", "120000"});
  ASSERT_NE(server.Port(), 0);
  trees.Configure(server.Port(), ClosedPort());

  velmora::test::ProgramOptions options;
  options.workingDirectory = trees.Client().string();
  // Only a safety net: the client ends by itself well before.
  options.environment.emplace_back("VELMORA_QUIT_AFTER_MS", "240000");
  options.timeoutMs = 300000;
  const velmora::test::ProgramResult result = velmora::test::RunGame(
      (trees.Client() / "VelmoraGame.exe").string(), {"-q", "123"}, options);
  const std::optional<int> serverExit = server.Wait(20000);
  const std::string log = server.Log();

  ASSERT_TRUE(result.finished) << result.output;
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(serverExit, 0) << Events(log);
  const std::optional<long long> ordered = LogTime(log, "send 5/4 change-map kind=1 map=2");
  const std::optional<long long> left = LogTime(log, "recv 5/5/4138 leave-game");
  const std::optional<long long> gone = LogTime(log, "client disconnected");
  ASSERT_TRUE(ordered && left && gone) << Events(log);
  // The waits are lower limits: the client never leaves before them.
  EXPECT_GE(*left - *ordered, kWaitLimitMs) << Events(log);
  EXPECT_GE(*gone - *left, kLeavePauseMs) << Events(log);
  EXPECT_EQ(Count(log, "recv "), 1u) << Events(log);

  // The failed load is reported as the receivers report it; no map was loaded.
  EXPECT_NE(result.output.find("messagebox: ERROR! | LoadMap() failed"), std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find(Utf8(u8"messagebox: 载入地图失败 | 地图载入失败:MapID = 2")),
            std::string::npos)
      << result.output;
  const std::string trace =
      velmora::test::ReadFileBytes(trees.Client() / "Log" / "trace.txt");
  EXPECT_EQ(trace.find(Utf8(u8"载入地图耗时")), std::string::npos) << trace;
}

}  // namespace
}  // namespace mapchange_e2e
