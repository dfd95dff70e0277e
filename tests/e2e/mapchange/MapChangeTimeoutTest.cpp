// A micro client that cannot get a map's files: the server orders it onto the map, or announces
// a change to it, it waits for them in vain, tells the server it leaves (4138) and quits.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/e2e/mapchange/MapChangeRun.h"
#include "tests/support/ProgramRun.h"

namespace mapchange_e2e {
namespace {

// The micro client's limit for a missing file and its pause before quitting.
constexpr long long kWaitLimitMs = 30000;
constexpr long long kLeavePauseMs = 10000;

// Runs the micro client of the trees until it ends by itself.
velmora::test::ProgramResult RunMicroClient(const MicroClientTrees& trees) {
  velmora::test::ProgramOptions options;
  options.workingDirectory = trees.Client().string();
  // Only a safety net: the client ends by itself well before.
  options.environment.emplace_back("VELMORA_QUIT_AFTER_MS", "240000");
  options.timeoutMs = 300000;
  return velmora::test::RunGame((trees.Client() / "VelmoraGame.exe").string(), {"-q", "123"},
                                options);
}

TEST(MapChangeTimeoutTest, WithoutTheResourceServerTheClientLeavesAfterItsWaitAndPause) {
  MicroClientTrees trees;
  DevServer server(trees.Server(),
                   {"--start-map", std::to_string(kMissingMap), "--start-x",
                    std::to_string(kMissingX), "--start-y", std::to_string(kMissingY),
                    "--announce-after-ms", "-1", "--accept-timeout-ms", "120000"});
  ASSERT_NE(server.Port(), 0);
  trees.Configure(server.Port(), ClosedPort());

  const velmora::test::ProgramResult result = RunMicroClient(trees);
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

// The resource server is up but cannot deliver one of the announced map's files: the client
// asks for it a few times, never answers the announcement, and 30 s after it leaves as above,
// naming the file in its trace.
TEST(MapChangeTimeoutTest, AFileTheResourceServerCannotDeliverEndsTheGameAfterTheAnnouncement) {
  MicroClientTrees trees;
  ResourceServer resources(trees.Server());
  ASSERT_NE(PortOf(resources), 0) << resources.Output();
  // Listed in the server's index, gone from its tree: every download of it fails.
  std::filesystem::remove(trees.Server() / "Data/map/changan.mai");
  DevServer server(trees.Server(), {"--map", std::to_string(kMissingMap), "--x",
                                    std::to_string(kMissingX), "--y", std::to_string(kMissingY),
                                    "--a", "7", "--announce-after-ms", "10000",
                                    "--accept-timeout-ms", "120000"});
  ASSERT_NE(server.Port(), 0);
  trees.Configure(server.Port(), PortOf(resources));

  const velmora::test::ProgramResult result = RunMicroClient(trees);
  server.Wait(20000);
  const std::string log = server.Log();

  ASSERT_TRUE(result.finished) << result.output;
  EXPECT_EQ(result.exitCode, 0) << result.output;
  const std::optional<long long> announced = LogTime(log, "send 5/3/4257 announce");
  const std::optional<long long> left = LogTime(log, "recv 5/5/4138 leave-game");
  const std::optional<long long> gone = LogTime(log, "client disconnected");
  ASSERT_TRUE(announced && left && gone) << Events(log) << result.output;
  EXPECT_EQ(Count(log, "recv 5/5/4257"), 0u) << Events(log);
  // The wait for the files, then the pause of leaving; the upper limits leave room for a
  // busy machine.
  EXPECT_GE(*left - *announced, kWaitLimitMs) << Events(log);
  EXPECT_LT(*left - *announced, kWaitLimitMs + 10000) << Events(log);
  EXPECT_GE(*gone - *left, kLeavePauseMs) << Events(log);
  EXPECT_LT(*gone - *announced, kWaitLimitMs + kLeavePauseMs + 15000) << Events(log);

  const std::string trace =
      velmora::test::ReadFileBytes(trees.Client() / "Log" / "trace.txt");
  EXPECT_NE(trace.find("map file changan.mai (entry "), std::string::npos) << trace;
  EXPECT_NE(trace.find(") could not be fetched"), std::string::npos) << trace;
  EXPECT_NE(trace.find("did not arrive within 30000 ms: leaving the game"), std::string::npos)
      << trace;
}

}  // namespace
}  // namespace mapchange_e2e
