// Server messages over the game module's network link: framing in both directions and
// delivery through the input controller on the main thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "interfaces/GameModule.h"
#include "platform/Clock.h"
#include "platform/Socket.h"
#include "tests/support/ModuleLibrary.h"
#include "tests/support/TestDirectory.h"
#include "tests/world/WorldTestSupport.h"

namespace world_test {
namespace {

constexpr std::uint32_t kPatienceMs = 10000;

std::string Frame(std::uint16_t mainType, std::uint16_t subType, const std::string& body,
                  std::uint16_t messageId = 0) {
  const std::string message = U16(mainType) + U16(subType) + U16(messageId) + body;
  return U32(static_cast<std::uint32_t>(message.size())) + message;
}

// Waits for the condition, giving up after a generous time.
template <typename Condition>
bool WaitFor(Condition condition) {
  const std::uint32_t start = plat::TickCount();
  while (!condition()) {
    if (plat::TickCount() - start > kPatienceMs) return false;
    plat::SleepMs(5);
  }
  return true;
}

class RecordingReceiver final : public IDataReceiver {
 public:
  int OnReceived(const void* body, std::uint32_t length) override {
    bodies.emplace_back(static_cast<const char*>(body), length);
    thread = std::this_thread::get_id();
    return 1;
  }
  std::vector<std::string> bodies;
  std::thread::id thread;
};

// The game module and the input controller of the install tree, with the game server
// setting pointing at a local listener (or nowhere).
class NetworkLinkTest : public ::testing::Test {
 protected:
  void StartGameModule(bool withServer, const std::string& moreSettings = "") {
    ASSERT_TRUE(m_server.Listen(0));
    if (withServer) {
      m_directory.Write("config.ini", "[Option]\nGameServer=127.0.0.1\nGamePort=" +
                                          std::to_string(m_server.Port()) + "\n" +
                                          moreSettings);
    }
    const auto createGame = m_gameModule.Export<CreateGameModuleFn>("CreateGameModule");
    const auto createController = m_controllerLibrary.Export<dllCreateControllerFn>(
        "dllCreateController");
    ASSERT_NE(createGame, nullptr);
    ASSERT_NE(createController, nullptr);
    ASSERT_NE(createGame(kGameModuleVersion, &g), 0);
    ASSERT_NE(g.m_pNetLink, nullptr);
    ASSERT_NE(createController(&g, &m_controller), 0);
  }

  void TearDown() override {
    if (m_controller != nullptr) m_controller->Release();
    m_peer.Shutdown();
    // The link lives in the game module's library, which goes with the test.
    g.m_pNetLink = nullptr;
    g.m_pActor = nullptr;
  }

  // Ends frames until the trace has a line with the text: the link's threads leave their
  // notes to the main thread.
  bool PumpUntilLine(const RecordingTrace& trace, const std::string& text) {
    return WaitFor([&] {
      m_controller->SetPumpingMessages(0);
      return std::any_of(trace.lines.begin(), trace.lines.end(), [&](const TraceEntry& line) {
        return line.text.find(text) != std::string::npos;
      });
    });
  }

  // Ends frames until the receiver has what it waits for.
  bool DeliverUntil(const RecordingReceiver& receiver, std::size_t count) {
    return WaitFor([&] {
      m_controller->SetPumpingMessages(0);
      return receiver.bodies.size() >= count;
    });
  }

  velmora::test::TestDirectory m_directory{/*enter=*/true};
  plat::TcpListener m_server;
  plat::TcpConnection m_peer;
  velmora::test::ModuleLibrary m_gameModule{"GameModule.dll"};
  velmora::test::ModuleLibrary m_controllerLibrary{"Controller.dll"};
  IController* m_controller = nullptr;
};

TEST_F(NetworkLinkTest, ServerMessagesReachTheirReceiversOnTheMainThreadAtAFramesEnd) {
  StartGameModule(true);
  ASSERT_TRUE(m_server.Accept(m_peer, kPatienceMs));
  ASSERT_TRUE(WaitFor([] { return g.m_pNetLink->GetConnection()->IsConnected() != 0; }));
  EXPECT_NE(g.m_pNetLink->GetLinkState(), link_state::InGame);

  RecordingReceiver changeMap;
  RecordingReceiver countFee;
  m_controller->RegisterDataReceiver(5, 4, &changeMap);
  m_controller->RegisterDataReceiver(5, 11, &countFee);
  const std::string frames = Frame(5, 4, "first") + Frame(6, 4, "other main type") +
                             Frame(5, 11, "") + Frame(5, 4, std::string("se\0nd", 5));
  ASSERT_TRUE(m_peer.SendAll(frames.data(), frames.size()));

  ASSERT_TRUE(DeliverUntil(changeMap, 2));
  EXPECT_EQ(changeMap.bodies,
            (std::vector<std::string>{"first", std::string("se\0nd", 5)}));
  EXPECT_EQ(changeMap.thread, std::this_thread::get_id());
  EXPECT_EQ(countFee.bodies, std::vector<std::string>{""});
  // Pumping window messages delivers nothing.
  ASSERT_TRUE(m_peer.SendAll(Frame(5, 4, "third").data(), Frame(5, 4, "third").size()));
  plat::SleepMs(100);
  m_controller->SetPumpingMessages(1);
  EXPECT_EQ(changeMap.bodies.size(), 2u);
  ASSERT_TRUE(DeliverUntil(changeMap, 3));

  // The client's messages go out in the same framing.
  const std::string leave("\x05\x00\x05\x00\x2A\x10", 6);
  EXPECT_NE(g.m_pNetLink->Send(leave.data(), static_cast<std::uint32_t>(leave.size())), 0);
  std::string received(4 + leave.size(), '\0');
  ASSERT_TRUE(m_peer.ReceiveAll(received.data(), received.size()));
  EXPECT_EQ(received, U32(6) + leave);
}

TEST_F(NetworkLinkTest, EventMessagesAreFiredWithTheirMessageIdBetweenTheOthers) {
  FakeEventServer events;
  g.m_pEventServer = &events;
  StartGameModule(true);
  ASSERT_TRUE(m_server.Accept(m_peer, kPatienceMs));
  RecordingReceiver changeMap;
  m_controller->RegisterDataReceiver(5, 4, &changeMap);
  // A receiver for the event's own types is not called: the message is an event.
  RecordingReceiver eventTypes;
  m_controller->RegisterDataReceiver(5, 3, &eventTypes);
  const std::string announcement = U32(7) + U32(9) + U32(11) + U32(2);
  const std::string frames =
      Frame(5, 3, announcement, 4257) + Frame(5, 4, "after the announcement");
  ASSERT_TRUE(m_peer.SendAll(frames.data(), frames.size()));

  ASSERT_TRUE(DeliverUntil(changeMap, 1));
  g.m_pEventServer = nullptr;
  ASSERT_EQ(events.fired.size(), 1u);
  EXPECT_EQ(events.fired[0].eventId, 4257);
  EXPECT_EQ(events.fired[0].sourceType, 3);
  EXPECT_EQ(events.fired[0].data, announcement);
  EXPECT_TRUE(eventTypes.bodies.empty());
}

TEST_F(NetworkLinkTest, AFrameShorterThanItsHeaderEndsTheConnection) {
  StartGameModule(true);
  ASSERT_TRUE(m_server.Accept(m_peer, kPatienceMs));
  const std::string broken = U32(3) + "abc";
  ASSERT_TRUE(m_peer.SendAll(broken.data(), broken.size()));
  EXPECT_TRUE(WaitFor([] { return g.m_pNetLink->GetConnection()->IsConnected() == 0; }));
  EXPECT_EQ(g.m_pNetLink->GetLinkState(), link_state::Offline);
  EXPECT_EQ(g.m_pNetLink->Send("\x05\x00\x05\x00\x01\x00", 6), 0);
}

// Where the link's lines go: g's holder borrows it for the whole program.
RecordingTrace& LinkTrace() {
  static RecordingTrace trace;
  static const bool attached = g.m_TraceHelper.Attach(&trace);
  (void)attached;
  trace.lines.clear();
  return trace;
}

// The lines of the trace that contain the text.
std::size_t LinesWith(const RecordingTrace& trace, const std::string& text) {
  std::size_t count = 0;
  for (const TraceEntry& line : trace.lines) count += line.text.find(text) != std::string::npos;
  return count;
}

TEST_F(NetworkLinkTest, AServerThatReadsNothingNeitherBlocksTheSenderNorFillsItsMemory) {
  RecordingTrace& trace = LinkTrace();
  StartGameModule(true, "GameSendTimeout=300\n");
  ASSERT_TRUE(m_server.Accept(m_peer, kPatienceMs));
  ASSERT_TRUE(WaitFor([] { return g.m_pNetLink->GetConnection()->IsConnected() != 0; }));

  // The server reads nothing: the system buffers fill, then the link's queue refuses, and
  // the send timeout ends the connection. Sending never waits meanwhile.
  const std::string message(60000, 'm');
  int refused = 0;
  ASSERT_TRUE(WaitFor([&] {
    refused += g.m_pNetLink->Send(message.data(), static_cast<std::uint32_t>(message.size())) == 0;
    return g.m_pNetLink->GetConnection()->IsConnected() == 0;
  }));
  EXPECT_GT(refused, 0);
  EXPECT_EQ(g.m_pNetLink->Send(message.data(), 10), 0);
  ASSERT_TRUE(PumpUntilLine(trace, "connection to the game server lost"));
  m_controller->SetPumpingMessages(0);
  EXPECT_EQ(LinesWith(trace, "outgoing queue full"), 1u);
  EXPECT_EQ(LinesWith(trace, "connection to the game server lost"), 1u);
}

TEST_F(NetworkLinkTest, AFullIncomingQueueStopsTheReadingUntilTheMainThreadCollects) {
  RecordingTrace& trace = LinkTrace();
  StartGameModule(true);
  ASSERT_TRUE(m_server.Accept(m_peer, kPatienceMs));
  RecordingReceiver receiver;
  m_controller->RegisterDataReceiver(5, 4, &receiver);

  // Far more than the queue and both ends' buffers take: the server's sends must stall.
  ASSERT_TRUE(m_peer.SetSendTimeout(500));
  const std::string frame = Frame(5, 4, std::string(60000, 'f'));
  std::string flood;
  for (int i = 0; i < 400; ++i) flood += frame;
  EXPECT_FALSE(m_peer.SendAll(flood.data(), flood.size()))
      << "the link kept reading into a full queue";

  // What the link holds is within its bound, and nothing was lost before the stall.
  ASSERT_TRUE(DeliverUntil(receiver, 1));
  EXPECT_LE(receiver.bodies.size() * frame.size(), std::size_t{4} << 20);
  EXPECT_GE(receiver.bodies.size() * frame.size(), std::size_t{3} << 20);
  EXPECT_EQ(LinesWith(trace, "incoming queue full"), 1u);
  EXPECT_EQ(LinesWith(trace, "connection to the game server lost"), 0u);
}

TEST_F(NetworkLinkTest, ARefusedFrameAndTheLossItCausesWriteOneLineEach) {
  RecordingTrace& trace = LinkTrace();
  StartGameModule(true);
  ASSERT_TRUE(m_server.Accept(m_peer, kPatienceMs));
  ASSERT_TRUE(WaitFor([] { return g.m_pNetLink->GetConnection()->IsConnected() != 0; }));
  const std::string broken = U32(70000) + std::string(100, 'b');
  ASSERT_TRUE(m_peer.SendAll(broken.data(), broken.size()));
  ASSERT_TRUE(PumpUntilLine(trace, "connection to the game server lost"));
  m_controller->SetPumpingMessages(0);
  EXPECT_EQ(LinesWith(trace, "refused a frame of 70000 bytes"), 1u);
  EXPECT_EQ(LinesWith(trace, "connection to the game server lost"), 1u);
}

TEST_F(NetworkLinkTest, WithoutAServerSettingTheLinkStaysOffline) {
  StartGameModule(false);
  EXPECT_FALSE(m_server.Accept(m_peer, 200));
  EXPECT_EQ(g.m_pNetLink->GetConnection()->IsConnected(), 0);
  EXPECT_EQ(g.m_pNetLink->Send("\x05\x00\x05\x00\x01\x00", 6), 0);
  m_controller->SetPumpingMessages(0);
}

}  // namespace
}  // namespace world_test
