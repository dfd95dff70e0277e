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

TEST(WorldRunTest, TheServersMessagesLoadTheMapAndMoveItsThings) {
  velmora::test::TestDirectory tree;
  velmora::test::CopyInstallTree(tree.Path());
  fs::remove_all(tree.Path() / "Log");
  plat::TcpListener listener;
  ASSERT_TRUE(listener.Listen(0));
  std::ofstream(tree.Path() / "config.ini", std::ios::app)
      << "GameServer=127.0.0.1\nGamePort=" << listener.Port() << "\n";

  // The server: a change to the sample map 1, a thing made from its private context, an
  // action of that thing and one of a thing nobody made; then it waits for the client to go.
  plat::TcpConnection client;
  bool accepted = false;
  std::thread server([&] {
    accepted = listener.Accept(client, 20000);
    if (!accepted) return;
    const std::string frames =
        Frame(4, U32(1) + U32(1) + U32(1040) + U32(784)) +
        Frame(1, U32(0x12) + U32(0x34) + U16(7) + U16(0) + "context") +
        Frame(5, U32(0x12) + U32(0x34) + U16(97) + "walk") +
        Frame(5, U32(0x99) + U32(0x34) + U16(98));
    client.SendAll(frames.data(), frames.size());
    char byte = 0;
    client.ReceiveAll(&byte, 1);
  });

  velmora::test::ProgramOptions options;
  options.workingDirectory = tree.PathText();
  options.environment.emplace_back("VELMORA_QUIT_AFTER_MS", "3000");
  const velmora::test::ProgramResult result = velmora::test::RunGame(
      (tree.Path() / "VelmoraGame.exe").string(), {"-q", "123"}, options);
  client.Shutdown();
  server.join();

  ASSERT_TRUE(accepted) << result.output;
  ASSERT_TRUE(result.finished) << result.output;
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(result.output.find("messagebox:"), std::string::npos) << result.output;
  const std::string trace = velmora::test::ReadFileBytes(tree.Path() / "Log" / "trace.txt");
  EXPECT_NE(trace.find(Utf8(u8"载入地图耗时 ")), std::string::npos) << trace;
  // Every picture the game opens at start, the blocked cells' mark among them, is in the tree.
  EXPECT_EQ(trace.find("can not open file"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("uid = 0000001200000034"), std::string::npos) << trace;
  EXPECT_NE(trace.find("Error : CMainActionDataReceiver::OnReceived() : ROOTTHING_SC_MAIN_ACTION, "
                       "can not find uid = 0000009900000034, MSG=98"),
            std::string::npos)
      << trace;
}

}  // namespace
