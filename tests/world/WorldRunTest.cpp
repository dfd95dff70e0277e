// The running game and a game server: the server's world messages arrive over the game
// module's link, the map of a change-map message is loaded and things are made and moved.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/Socket.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestDirectory.h"

namespace {

namespace fs = std::filesystem;

std::string U32(std::uint32_t value) {
  return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
          static_cast<char>(value >> 24)};
}

std::string U16(std::uint16_t value) {
  return {static_cast<char>(value), static_cast<char>(value >> 8)};
}

std::string Frame(std::uint16_t subType, const std::string& body) {
  const std::string message = U16(5) + U16(subType) + U16(0) + body;
  return U32(static_cast<std::uint32_t>(message.size())) + message;
}

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// What a run of the game against a local game server left.
struct ServerRun {
  bool accepted = false;
  velmora::test::ProgramResult result;
  std::string trace;
};

// Starts the game on a copy of the install tree against a server that sends the frames once
// the client has connected and then waits for it to go; the game quits after the time.
ServerRun RunAgainstServer(const std::string& frames, int quitAfterMs) {
  velmora::test::TestDirectory tree;
  velmora::test::CopyInstallTree(tree.Path());
  fs::remove_all(tree.Path() / "Log");
  plat::TcpListener listener;
  ServerRun run;
  if (!listener.Listen(0)) return run;
  std::ofstream(tree.Path() / "config.ini", std::ios::app)
      << "GameServer=127.0.0.1\nGamePort=" << listener.Port() << "\n";

  plat::TcpConnection client;
  std::thread server([&] {
    run.accepted = listener.Accept(client, 20000);
    if (!run.accepted) return;
    client.SendAll(frames.data(), frames.size());
    char byte = 0;
    client.ReceiveAll(&byte, 1);
  });

  velmora::test::ProgramOptions options;
  options.workingDirectory = tree.PathText();
  options.environment.emplace_back("VELMORA_QUIT_AFTER_MS", std::to_string(quitAfterMs));
  run.result = velmora::test::RunGame((tree.Path() / "VelmoraGame.exe").string(), {"-q", "123"},
                                      options);
  client.Shutdown();
  server.join();
  run.trace = velmora::test::ReadFileBytes(tree.Path() / "Log" / "trace.txt");
  return run;
}

TEST(WorldRunTest, TheServersMessagesLoadTheMapAndMoveItsThings) {
  // A change to the sample map 1, a thing made from its private context, an action of that
  // thing and one of a thing nobody made.
  const ServerRun run = RunAgainstServer(
      Frame(4, U32(1) + U32(1) + U32(1040) + U32(784)) +
          Frame(1, U32(0x12) + U32(0x34) + U16(7) + U16(0) + "context") +
          Frame(5, U32(0x12) + U32(0x34) + U16(97) + "walk") +
          Frame(5, U32(0x99) + U32(0x34) + U16(98)),
      3000);
  const velmora::test::ProgramResult& result = run.result;
  const std::string& trace = run.trace;

  ASSERT_TRUE(run.accepted) << result.output;
  ASSERT_TRUE(result.finished) << result.output;
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(result.output.find("messagebox:"), std::string::npos) << result.output;
  EXPECT_NE(trace.find(Utf8(u8"载入地图耗时 ")), std::string::npos) << trace;
  // Every picture the game opens at start, the blocked cells' mark among them, is in the tree.
  EXPECT_EQ(trace.find("can not open file"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("uid = 0000001200000034"), std::string::npos) << trace;
  EXPECT_NE(trace.find("Error : CMainActionDataReceiver::OnReceived() : ROOTTHING_SC_MAIN_ACTION, "
                       "can not find uid = 0000009900000034, MSG=98"),
            std::string::npos)
      << trace;
}

// The change-map receiver unloads the map, and with it the input controller that called it:
// its library must stay until the controller has returned.
TEST(WorldRunTest, AFailedMapChangeShowsBothBoxesAndTheGameRunsOnToANormalQuit) {
  const ServerRun run = RunAgainstServer(
      Frame(4, U32(1) + U32(99) + U32(100) + U32(50)) +
          Frame(1, U32(0x12) + U32(0x34) + U16(7) + U16(0) + "after the failed change"),
      3000);
  const velmora::test::ProgramResult& result = run.result;

  ASSERT_TRUE(run.accepted) << result.output;
  ASSERT_TRUE(result.finished) << result.output;
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("messagebox: ERROR! | LoadMap() failed"), std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find(Utf8(u8"messagebox: 载入地图失败 | 地图载入失败:MapID = 99, "
                                    u8"x = 100, y = 50")),
            std::string::npos)
      << result.output;
  EXPECT_EQ(run.trace.find(Utf8(u8"载入地图耗时")), std::string::npos) << run.trace;
}

}  // namespace
