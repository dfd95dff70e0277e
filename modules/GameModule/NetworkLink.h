#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "interfaces/NetworkLink.h"
#include "platform/Socket.h"
#include "platform/WorkerThread.h"

class IEventServer;

// The network link of the stand-in: a TCP connection to the game server named by the
// settings, framed as interfaces/NetworkLink.h describes. Connecting and receiving run on the
// link's own thread; what arrives waits in the link until the controller collects it on the
// main thread. Without a server address the link stays offline and sends nothing.
class CNetworkLink final : public INetworkLink, private INetConnection {
 public:
  // Connected to the game server (a state of the game module's own).
  static constexpr int kConnected = 1;

  CNetworkLink() = default;
  ~CNetworkLink();
  CNetworkLink(const CNetworkLink&) = delete;
  CNetworkLink& operator=(const CNetworkLink&) = delete;

  // Starts connecting to the server; does nothing when host or port is empty or when the
  // link was started before.
  void Start(const std::string& host, const std::string& port);
  // Where the server's events are fired: looked up at each delivery, since the event server
  // may come and go while the link lives.
  void SetEventServerSource(IEventServer* const* eventServer) { m_eventServer = eventServer; }

  int Send(const void* buffer, std::uint32_t length) override;
  INetConnection* GetConnection() override { return this; }
  int GetLinkState() override;
  int DeliverReceived(IController* controller) override;

 private:
  struct ReceivedMessage {
    std::uint16_t mainType;
    std::uint16_t subType;
    std::uint16_t messageId;
    std::vector<std::uint8_t> body;
  };

  int IsConnected() override { return m_connection.IsConnected() ? 1 : 0; }
  // The link's thread: connects, then receives frames until the connection ends.
  void Run(std::string host, std::string port);
  bool ReceiveMessage(ReceivedMessage& message);

  plat::TcpConnection m_connection;
  std::mutex m_sendLock;
  std::mutex m_inboxLock;
  std::deque<ReceivedMessage> m_inbox;
  // Waited for by the destructor, which may run while the library is being unloaded.
  plat::WorkerThread m_thread;
  IEventServer* const* m_eventServer = nullptr;
};
