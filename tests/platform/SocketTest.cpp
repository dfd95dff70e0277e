// TCP connections on the loopback address: a send to a peer that stops reading gives up.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/Socket.h"

namespace {

// Limit for connecting and accepting, so that a broken setup fails instead of hanging.
constexpr std::uint32_t kPatienceMs = 10000;
// Far more than the system buffers of both ends can take.
constexpr std::size_t kFloodBytes = 64u << 20;

class SocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Port 0 lets the system choose a free port, which is read back for the client.
    ASSERT_TRUE(m_listener.Listen(0));
    const std::string port = std::to_string(m_listener.Port());
    ASSERT_TRUE(m_client.Connect("127.0.0.1", port.c_str(), kPatienceMs));
    // Connecting before accepting works on one thread because the system completes the connection
    // in the listener's queue.
    ASSERT_TRUE(m_listener.Accept(m_server, kPatienceMs));
  }

  plat::TcpListener m_listener;
  plat::TcpConnection m_client;
  plat::TcpConnection m_server;
};

TEST_F(SocketTest, ASendToAPeerThatReadsNothingFailsAfterTheTimeoutAndEndsTheConnection) {
  ASSERT_TRUE(m_client.SetSendTimeout(300));
  const std::vector<char> flood(kFloodBytes, 'x');
  // m_server stays open but never receives, so the buffers fill up and the send stalls until the
  // 300 ms run out.
  EXPECT_FALSE(m_client.SendAll(flood.data(), flood.size()));
  EXPECT_FALSE(m_client.IsConnected());
  EXPECT_FALSE(m_client.SendAll("x", 1));
}

TEST_F(SocketTest, ASlowReaderWithinTheTimeoutGetsEveryByte) {
  ASSERT_TRUE(m_client.SetSendTimeout(2000));
  const std::vector<char> data(8u << 20, 'y');
  std::vector<char> received(data.size());
  std::thread reader([&] {
    // 8 MiB in pieces of 256 KiB makes 32 rounds, at least 160 ms of pauses in all. Each pause is
    // far below the 2000 ms limit.
    constexpr std::size_t kChunk = 256u << 10;
    for (std::size_t offset = 0; offset < received.size(); offset += kChunk) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (!m_server.ReceiveAll(received.data() + offset, kChunk)) return;
    }
  });
  EXPECT_TRUE(m_client.SendAll(data.data(), data.size()));
  // The reader writes into received, so it must have ended before the comparison.
  reader.join();
  EXPECT_EQ(received, data);
}

TEST(SocketWithoutPeerTest, ASendTimeoutNeedsAConnection) {
  plat::TcpConnection connection;
  EXPECT_FALSE(connection.SetSendTimeout(100));
}

}  // namespace
