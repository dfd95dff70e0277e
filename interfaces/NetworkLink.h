#pragma once

#include <cstdint>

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

// The network link to the game server, made by the game module and owned by it.
class INetworkLink {
 public:
  // Sends one message (it starts with its MessageHeader); non-zero when it went out.
  virtual int Send(const void* buffer, std::uint32_t length) = 0;
  virtual INetConnection* GetConnection() = 0;
  virtual int GetLinkState() = 0;

 protected:
  ~INetworkLink() = default;
};
