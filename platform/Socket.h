#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/Api.h"

namespace plat {

// A TCP connection to a server. Connecting and receiving block the calling thread; another
// thread may call Shutdown to make a waiting Connect or Receive give up, after which the
// connection is over for good. Sending and receiving may run on two threads at once. The
// owner destroys the object only once no other thread uses it.
class PLATFORM_API TcpConnection {
 public:
  TcpConnection() = default;
  ~TcpConnection();
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;

  // Connects to the host (a name or an address) and port, waiting at most timeoutMs for each
  // address the name has. False when it cannot, when it was connected before or after
  // Shutdown.
  bool Connect(const char* host, const char* port, std::uint32_t timeoutMs);
  bool IsConnected() const { return m_connected.load(); }
  // From now on a send that makes no progress for timeoutMs (the peer reads nothing) fails,
  // which ends the connection; 0 waits for ever. False when not connected.
  bool SetSendTimeout(std::uint32_t timeoutMs);
  // Writes every byte; false when the connection failed or a send timed out, which ends it.
  bool SendAll(const void* data, std::size_t length);
  // Reads exactly length bytes, waiting for them; false when the connection ended or failed
  // first, which ends it.
  bool ReceiveAll(void* data, std::size_t length);
  // Ends the connection, from any thread: a waiting Connect or Receive returns false.
  void Shutdown();

 private:
  friend class TcpListener;
  // Takes a connected socket; false when one is held already.
  bool Adopt(std::intptr_t socket);
  void Break();

  std::atomic<std::intptr_t> m_socket{-1};
  std::atomic<bool> m_connected{false};
  std::atomic<bool> m_shutdown{false};
};

// Accepts TCP connections on a port of the loopback address: what a local test server or a
// development server needs.
class PLATFORM_API TcpListener {
 public:
  TcpListener() = default;
  ~TcpListener();
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  // Listens on 127.0.0.1 at the port (0: one the system picks). False on failure or when
  // listening already.
  bool Listen(std::uint16_t port);
  // The port listened on, 0 before Listen.
  std::uint16_t Port() const { return m_port; }
  // Waits at most timeoutMs for a connection and hands it to the unused connection object;
  // false when none came.
  bool Accept(TcpConnection& connection, std::uint32_t timeoutMs);

 private:
  std::intptr_t m_socket = -1;
  std::uint16_t m_port = 0;
};

}  // namespace plat
