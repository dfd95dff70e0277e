#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "interfaces/NetworkLink.h"
#include "platform/Socket.h"
#include "platform/WorkerThread.h"

class IEventServer;
class ITraceHelper;

// The network link of the stand-in: a TCP connection to the game server named by the
// settings, framed as interfaces/NetworkLink.h describes. Connecting and receiving run on one
// thread of the link, sending on another, so the main thread never waits for the server:
// Send only queues the message. What arrives waits in the link until the controller collects
// it on the main thread. Without a server address the link stays offline and sends nothing.
//
// Both queues are bounded, so a server cannot make the client grow: a full outgoing queue
// refuses further messages, and a full incoming one stops the reading (the server's sends
// then wait) until the main thread has collected. A server that reads nothing for the send
// timeout counts as lost. A lost connection, a refused frame and each full queue write one
// trace line, once per link, on the main thread (the link's threads leave notes for it).
class CNetworkLink final : public INetworkLink, private INetConnection {
 public:
  // Connected to the game server (a state of the game module's own).
  static constexpr int kConnected = 1;

  struct Limits {
    // Frames waiting to be sent, with their length prefixes.
    std::size_t outgoingBytes = 1u << 20;
    // Messages received and not yet collected.
    std::size_t incomingBytes = 4u << 20;
    std::uint32_t sendTimeoutMs = 30000;
  };

  CNetworkLink() = default;
  ~CNetworkLink();
  CNetworkLink(const CNetworkLink&) = delete;
  CNetworkLink& operator=(const CNetworkLink&) = delete;

  // Starts connecting to the server; does nothing when host or port is empty or when the
  // link was started before.
  void Start(const std::string& host, const std::string& port, const Limits& limits);
  // Where the server's events are fired: looked up at each delivery, since the event server
  // may come and go while the link lives.
  void SetEventServerSource(IEventServer* const* eventServer) { m_eventServer = eventServer; }
  // Where the link's trace lines go, looked up at each line.
  void SetTraceSource(const ITraceHelper* trace) { m_trace = trace; }

  // Queues the message for the sending thread; non-zero when it was queued.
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

  // What the link's threads noticed, written to the trace by the main thread.
  struct Notes {
    bool connectionLost = false;
    std::uint32_t refusedFrameLength = 0;
    bool refusedFrame = false;
    bool incomingFull = false;
  };

  int IsConnected() override { return m_connection.IsConnected() ? 1 : 0; }
  // The receiving thread: connects, starts the sending thread, then receives frames until
  // the connection ends.
  void Receive(std::string host, std::string port);
  // The sending thread: sends queued frames until the link goes.
  void SendQueued();
  bool ReceiveMessage(ReceivedMessage& message);
  // Waits until the incoming queue has room for the bytes; false once the link goes.
  bool WaitForIncomingRoom(std::size_t bytes);
  // Ends the connection for good and marks it lost (once).
  void LoseConnection();
  void WriteNotes();
  void WriteTraceLine(const char* text) const;
  static std::size_t Cost(const ReceivedMessage& message);

  Limits m_limits;
  plat::TcpConnection m_connection;

  std::mutex m_lock;
  std::condition_variable m_outgoingReady;
  std::condition_variable m_incomingRoom;
  std::deque<std::vector<std::uint8_t>> m_outgoing;
  std::size_t m_outgoingBytes = 0;
  std::deque<ReceivedMessage> m_incoming;
  std::size_t m_incomingBytes = 0;
  // Frames are sent only once the connection has its send timeout.
  bool m_sendTimeoutSet = false;
  Notes m_notes;
  // Each kind of trouble is written once per link, however long it lasts.
  bool m_outgoingFullNoted = false;
  bool m_incomingFullNoted = false;
  bool m_lostNoted = false;
  bool m_stopping = false;

  // Waited for by the destructor, which may run while the library is being unloaded.
  plat::WorkerThread m_receiver;
  plat::WorkerThread m_sender;
  IEventServer* const* m_eventServer = nullptr;
  const ITraceHelper* m_trace = nullptr;
};
