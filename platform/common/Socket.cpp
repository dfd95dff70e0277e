/*
 * Carries one TCP connection whose socket value and flags are atomic, so that one thread can stop
 * another's blocking send or receive. Connect hands a new socket to Adopt; SendAll and ReceiveAll
 * loop until the whole length has moved. A failed transfer goes through Break, which ends the
 * traffic but leaves closing to the destructor.
 */
#include "platform/Socket.h"

#include "platform/common/SocketCalls.h"

namespace plat {

TcpConnection::~TcpConnection() {
  const std::intptr_t socket = m_socket.exchange(-1);
  if (socket >= 0) detail::CloseSocket(socket);
}

bool TcpConnection::Connect(const char* host, const char* port, std::uint32_t timeoutMs) {
  if (host == nullptr || port == nullptr || m_socket.load() >= 0 || m_shutdown.load()) {
    return false;
  }
  const std::intptr_t socket = detail::ConnectSocket(host, port, timeoutMs, m_shutdown);
  return socket >= 0 && Adopt(socket);
}

bool TcpConnection::Adopt(std::intptr_t socket) {
  std::intptr_t none = -1;
  // The exchange succeeds only while no socket is held; a socket that comes too late is closed
  // here, as nothing else would do it.
  if (!m_socket.compare_exchange_strong(none, socket)) {
    detail::CloseSocket(socket);
    return false;
  }
  // This is set before m_shutdown is read: if that read misses a Shutdown, the Break that follows
  // in Shutdown clears the flag again and finds the socket stored above.
  m_connected = true;
  // A Shutdown that came while connecting saw no socket yet: honour it now.
  if (m_shutdown.load()) {
    Break();
    return false;
  }
  return true;
}

bool TcpConnection::SendAll(const void* data, std::size_t length) {
  const auto* next = static_cast<const char*>(data);
  while (length > 0) {
    if (!m_connected.load()) return false;
    // One call may move less than asked: 1000 bytes can go as 600 and then 400.
    const long sent = detail::SendSome(m_socket.load(), next, length);
    if (sent <= 0) {
      Break();
      return false;
    }
    next += sent;
    length -= static_cast<std::size_t>(sent);
  }
  return true;
}

bool TcpConnection::ReceiveAll(void* data, std::size_t length) {
  auto* next = static_cast<char*>(data);
  while (length > 0) {
    if (!m_connected.load()) return false;
    const long received = detail::ReceiveSome(m_socket.load(), next, length);
    if (received <= 0) {
      Break();
      return false;
    }
    next += received;
    length -= static_cast<std::size_t>(received);
  }
  return true;
}

void TcpConnection::Shutdown() {
  m_shutdown = true;
  Break();
}

void TcpConnection::Break() {
  m_connected = false;
  // The socket stays open until the destructor, so that no other thread can meet a reused
  // value.
  const std::intptr_t socket = m_socket.load();
  if (socket >= 0) detail::ShutDownSocket(socket);
}

TcpListener::~TcpListener() {
  if (m_socket >= 0) detail::CloseSocket(m_socket);
}

}  // namespace plat
