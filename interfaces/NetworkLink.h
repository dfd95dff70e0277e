#pragma once

#include <cstdint>

class IController;

// The connection under the network link.
class INetConnection {
 public:
  // Non-zero while connected to the game server.
  virtual int IsConnected() = 0;

 protected:
  ~INetConnection() = default;
};

// Connection states that GetLinkState answers (the others are the game module's own).
namespace link_state {
inline constexpr int Offline = 0;
// In the game: closing the window goes to the user interface instead of the exit question.
inline constexpr int InGame = 4;
}  // namespace link_state

// How messages travel between the client and the game server over TCP, in both directions:
// each message is one frame, a 32-bit little-endian length and then that many bytes of
// message. A message starts with three 16-bit little-endian words, main type, sub type and
// message id (the MessageHeader of the messages the client sends), followed by its body. A
// frame shorter than the header or longer than MaxMessageLength ends the connection.
namespace net_frame {
inline constexpr std::uint32_t LengthSize = 4;
inline constexpr std::uint32_t HeaderSize = 6;
inline constexpr std::uint32_t MaxMessageLength = 65536;
}  // namespace net_frame

// The server's messages of this main and sub type are events for the client: the game module
// fires the message id as an event of SourceType with the body as its data, on the thread
// that collects the received messages.
namespace net_event {
inline constexpr std::uint16_t MainType = 5;
inline constexpr std::uint16_t SubType = 3;
inline constexpr std::int32_t SourceType = 3;
}  // namespace net_event

// The network link to the game server, made by the game module and owned by it. It
// receives on a thread of its own and keeps what arrives until the main thread collects it.
class INetworkLink {
 public:
  // Sends one message (it starts with its MessageHeader); non-zero when it went out.
  virtual int Send(const void* buffer, std::uint32_t length) = 0;
  virtual INetConnection* GetConnection() = 0;
  virtual int GetLinkState() = 0;

  // Hands every message received and not yet handed over, oldest first, to the controller's
  // DeliverMessage (main type, sub type, the body after the header), or fires it as an event
  // (net_event), on the calling thread. The number handed over.
  virtual int DeliverReceived(IController* controller) = 0;

 protected:
  ~INetworkLink() = default;
};
