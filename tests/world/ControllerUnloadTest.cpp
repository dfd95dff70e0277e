// A failed map change unloads the input controller while the controller's own delivery is on
// the stack. A program of its own: no other test may hold Controller.dll, so that its release
// really frees it, as in the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Modules.h"
#include "tests/support/TestDirectory.h"
#include "tests/world/WorldTestSupport.h"
#include "world/DataReceivers.h"

namespace world_test {
namespace {

// A link whose received messages are one change-map message to a map that nobody has.
class FailingChangeMapLink final : public INetworkLink {
 public:
  int Send(const void*, std::uint32_t) override { return 0; }
  INetConnection* GetConnection() override { return nullptr; }
  int GetLinkState() override { return link_state::Offline; }
  int DeliverReceived(IController* controller) override {
    if (controller == nullptr) {
      ++dropped;
      return 0;
    }
    const std::string body = U32(1) + U32(99) + U32(100) + U32(50);
    controller->DeliverMessage(5, 4, body.data(), static_cast<std::uint32_t>(body.size()));
    return 1;
  }

  // Calls that dropped the messages: nobody was there to take them.
  int dropped = 0;
};

// The input controller of the install tree, loaded by the map loader's holder as the game
// does, with the change-map receiver registered.
class ControllerUnloadTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    std::filesystem::copy_file(std::filesystem::path(VELMORA_BIN_DIR) / "Controller.dll",
                               m_directory.Path() / "Controller.dll");
    g.m_pConfigManager = &m_config;
    g.m_pNetLink = &m_link;
  }

  velmora::test::TestDirectory m_directory{/*enter=*/true};
  FakeConfigManager m_config;
  FailingChangeMapLink m_link;
  CChangeMapDataReceiver m_receiver;
};

TEST_F(ControllerUnloadTest, AFailedMapChangeFreesTheControllerOnlyOnceItsDeliveryHasReturned) {
  CControllerHolder& holder = g_MapLoader.GetControllerHolder();
  ASSERT_TRUE(holder.Create(&g));
  holder.Get()->RegisterDataReceiver(5, 4, &m_receiver);

  // The end of a frame: the controller delivers, the receiver's failed change unloads the map
  // and the controller with it. Freed under its own call, the return would land in unmapped
  // code.
  testing::internal::CaptureStderr();
  g_MapLoader.SetPumpingMessages(0);
  const std::string boxes = testing::internal::GetCapturedStderr();

  EXPECT_NE(boxes.find("messagebox: ERROR! | LoadMap() failed"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find(reinterpret_cast<const char*>(
                u8"messagebox: 载入地图失败 | 地图载入失败:MapID = 99, x = 100, y = 50")),
            std::string::npos)
      << boxes;
  EXPECT_EQ(holder.Get(), nullptr);
  EXPECT_FALSE(holder.IsLoaded());
  EXPECT_EQ(plat::FindLoadedModule("Controller.dll"), nullptr) << "the library went";
  EXPECT_EQ(g.m_pWorld, nullptr);
  // Nothing is left to take the server's messages: the next frame's end drops them, so that
  // the link does not sit on a full queue.
  EXPECT_EQ(m_link.dropped, 0);
  g_MapLoader.SetPumpingMessages(0);
  EXPECT_EQ(m_link.dropped, 1);
}

}  // namespace
}  // namespace world_test
