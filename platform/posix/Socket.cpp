/*
 * Opens, uses and closes TCP sockets through the POSIX calls. ConnectSocket resolves a host and
 * tries its addresses in turn with ConnectTo, which waits in short slices so that a raised flag
 * can end the attempt. The descriptor it hands out is blocking again, so SendSome and ReceiveSome
 * wait in the kernel. TcpListener binds to the loopback address only, and Accept passes each new
 * descriptor on to a TcpConnection.
 */
#include "platform/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/common/SocketCalls.h"

namespace plat {
namespace {

// How often a waiting connect looks whether it was shut down meanwhile.
constexpr int kConnectSliceMs = 50;

using Clock = std::chrono::steady_clock;

bool SetBlocking(int socket, bool blocking) {
  const int flags = fcntl(socket, F_GETFL, 0);
  if (flags < 0) return false;
  return fcntl(socket, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK)) == 0;
}

// Connects the new socket to one address; -1 when it cannot within the time or when the
// shut-down flag comes up meanwhile.
int ConnectTo(const addrinfo& address, std::uint32_t timeoutMs, const std::atomic<bool>& shutdown) {
  const int socket = ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC,
                              address.ai_protocol);
  if (socket < 0) return -1;
  // Non-blocking, connect returns at once with EINPROGRESS and the loop below can watch both the
  // time and the flag.
  if (!SetBlocking(socket, false)) {
    ::close(socket);
    return -1;
  }
  bool connected = ::connect(socket, address.ai_addr, address.ai_addrlen) == 0;
  if (!connected && errno == EINPROGRESS) {
    // The time counts for one address: with 3000 ms and two addresses that never answer,
    // ConnectSocket takes about 6 seconds.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!shutdown.load() && Clock::now() < deadline) {
      pollfd waiting{socket, POLLOUT, 0};
      const int ready = ::poll(&waiting, 1, kConnectSliceMs);
      if (ready < 0 && errno != EINTR) break;
      if (ready > 0) {
        int error = 0;
        socklen_t size = sizeof error;
        // A writable socket only means that the attempt is over; SO_ERROR holds its outcome, 0 or
        // an error such as ECONNREFUSED.
        connected = ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        break;
      }
    }
  }
  // The flag is read again because it may have come up just as the connection was made.
  if (!connected || shutdown.load() || !SetBlocking(socket, true)) {
    ::close(socket);
    return -1;
  }
  // Messages are small and answer the player at once.
  const int noDelay = 1;
  ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
  return socket;
}

}  // namespace

namespace detail {

std::intptr_t ConnectSocket(const char* host, const char* port, std::uint32_t timeoutMs,
                            const std::atomic<bool>& shutdown) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* addresses = nullptr;
  if (::getaddrinfo(host, port, &hints, &addresses) != 0) return -1;
  int socket = -1;
  // Stops at the first address that connects; if none does, socket is still -1.
  for (const addrinfo* address = addresses; address != nullptr && socket < 0;
       address = address->ai_next) {
    socket = ConnectTo(*address, timeoutMs, shutdown);
  }
  ::freeaddrinfo(addresses);
  return socket;
}

long SendSome(std::intptr_t socket, const char* data, std::size_t length) {
  for (;;) {
    // MSG_NOSIGNAL turns a connection closed by the peer into an EPIPE error instead of a SIGPIPE
    // that would end the process. The call may take fewer bytes than length, so the caller has to
    // send the rest.
    const ssize_t sent = ::send(static_cast<int>(socket), data, length, MSG_NOSIGNAL);
    if (sent >= 0 || errno != EINTR) return static_cast<long>(sent);
  }
}

long ReceiveSome(std::intptr_t socket, char* data, std::size_t length) {
  for (;;) {
    // 0 means that the peer has closed its side; -1 is an error other than an interruption.
    const ssize_t received = ::recv(static_cast<int>(socket), data, length, 0);
    if (received >= 0 || errno != EINTR) return static_cast<long>(received);
  }
}

// Shutting the descriptor down wakes a thread waiting in recv.
void ShutDownSocket(std::intptr_t socket) { ::shutdown(static_cast<int>(socket), SHUT_RDWR); }

void CloseSocket(std::intptr_t socket) { ::close(static_cast<int>(socket)); }

}  // namespace detail

bool TcpConnection::SetSendTimeout(std::uint32_t timeoutMs) {
  if (!m_connected.load()) return false;
  // Splits into seconds and microseconds: 2500 ms becomes 2 s and 500000 us. A limit of 0 means no
  // time-out to the kernel.
  const timeval limit{static_cast<time_t>(timeoutMs / 1000),
                      static_cast<suseconds_t>(timeoutMs % 1000 * 1000)};
  return ::setsockopt(static_cast<int>(m_socket.load()), SOL_SOCKET, SO_SNDTIMEO, &limit,
                      sizeof limit) == 0;
}

bool TcpListener::Listen(std::uint16_t port) {
  if (m_socket >= 0) return false;
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return false;
  const int reuse = 1;
  ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // With port 0 the system picks a free port, which getsockname then reads back for m_port.
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(socket, 8) != 0 ||
      ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ::close(socket);
    return false;
  }
  // The members change only once every step has succeeded, so a failed Listen can be tried again.
  m_socket = socket;
  m_port = ntohs(address.sin_port);
  return true;
}

bool TcpListener::Accept(TcpConnection& connection, std::uint32_t timeoutMs) {
  if (m_socket < 0) return false;
  pollfd waiting{static_cast<int>(m_socket), POLLIN, 0};
  if (::poll(&waiting, 1, static_cast<int>(timeoutMs)) <= 0) return false;
  const int accepted = ::accept4(static_cast<int>(m_socket), nullptr, nullptr, SOCK_CLOEXEC);
  return accepted >= 0 && connection.Adopt(accepted);
}

}  // namespace plat
