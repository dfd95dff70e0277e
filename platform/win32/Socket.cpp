/*
 * Makes TCP connections over Winsock and accepts them on the loopback address. ConnectSocket
 * resolves the host and tries its addresses in turn through ConnectTo, which connects in
 * non-blocking mode so that it can watch a deadline and the shut-down flag, then puts the socket
 * back to blocking for the later sends and receives. Outside the Winsock calls a socket travels as
 * std::intptr_t, with a negative value for none. A listener has to pass Listen before Accept can
 * hand a socket to TcpConnection::Adopt.
 */
#include "platform/Socket.h"

#include <chrono>

#include "platform/common/SocketCalls.h"
#include "platform/win32/WindowsApi.h"

namespace plat {
namespace {

// How often a waiting connect looks whether it was shut down meanwhile.
constexpr long kConnectSliceMs = 50;

using Clock = std::chrono::steady_clock;

// Winsock is started once, by the first socket, and stays up for the process.
bool StartWinsock() {
  // The initialiser of a static local runs once even when several threads arrive together. A
  // failure is kept as well: later calls return false without another try.
  static const bool started = [] {
    WSADATA data{};
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

SOCKET AsSocket(std::intptr_t socket) { return static_cast<SOCKET>(socket); }

bool SetBlocking(SOCKET socket, bool blocking) {
  u_long nonBlocking = blocking ? 0 : 1;
  return ::ioctlsocket(socket, FIONBIO, &nonBlocking) == 0;
}

// The second field counts microseconds: 1250 ms becomes 1 s and 250000 us.
timeval Interval(long milliseconds) {
  return timeval{milliseconds / 1000, (milliseconds % 1000) * 1000};
}

// Connects a new socket to one address; INVALID_SOCKET when it cannot within the time or when
// the shut-down flag comes up meanwhile.
SOCKET ConnectTo(const addrinfo& address, std::uint32_t timeoutMs,
                 const std::atomic<bool>& shutdown) {
  const SOCKET socket = ::WSASocketW(address.ai_family, address.ai_socktype, address.ai_protocol,
                                     nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  if (socket == INVALID_SOCKET) return INVALID_SOCKET;
  if (!SetBlocking(socket, false)) {
    ::closesocket(socket);
    return INVALID_SOCKET;
  }
  bool connected =
      ::connect(socket, address.ai_addr, static_cast<int>(address.ai_addrlen)) == 0;
  // A non-blocking connect normally reports WSAEWOULDBLOCK while it is under way. With any other
  // error the wait is skipped and the socket is closed below.
  if (!connected && ::WSAGetLastError() == WSAEWOULDBLOCK) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!shutdown.load() && Clock::now() < deadline) {
      // select overwrites the sets with its answer, so they are filled afresh on every pass.
      fd_set writable;
      fd_set failed;
      FD_ZERO(&writable);
      FD_ZERO(&failed);
      FD_SET(socket, &writable);
      // Winsock reports a failed connect in the exception set, not in the write set; without it a
      // refused connection would be waited for until the deadline.
      FD_SET(socket, &failed);
      timeval slice = Interval(kConnectSliceMs);
      const int ready = ::select(0, nullptr, &writable, &failed, &slice);
      if (ready < 0) break;
      if (ready > 0) {
        int error = 0;
        int size = sizeof error;
        connected = FD_ISSET(socket, &writable) &&
                    ::getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error),
                                 &size) == 0 &&
                    error == 0;
        break;
      }
    }
  }
  // The flag is looked at once more, so that a connection completed just as the shut-down came up
  // is closed and not handed out.
  if (!connected || shutdown.load() || !SetBlocking(socket, true)) {
    ::closesocket(socket);
    return INVALID_SOCKET;
  }
  // Messages are small and answer the player at once.
  const BOOL noDelay = TRUE;
  ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay),
               sizeof noDelay);
  return socket;
}

}  // namespace

namespace detail {

std::intptr_t ConnectSocket(const char* host, const char* port, std::uint32_t timeoutMs,
                            const std::atomic<bool>& shutdown) {
  if (!StartWinsock()) return -1;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* addresses = nullptr;
  if (::getaddrinfo(host, port, &hints, &addresses) != 0) return -1;
  SOCKET socket = INVALID_SOCKET;
  for (const addrinfo* address = addresses; address != nullptr && socket == INVALID_SOCKET;
       address = address->ai_next) {
    // Each address gets the whole time-out: with 3000 ms and two addresses that stay silent, the
    // call can take about 6 seconds. Once the flag is up, the remaining addresses are given up
    // without waiting.
    socket = ConnectTo(*address, timeoutMs, shutdown);
  }
  ::freeaddrinfo(addresses);
  return socket == INVALID_SOCKET ? -1 : static_cast<std::intptr_t>(socket);
}

// One call takes at most what an int counts.
long SendSome(std::intptr_t socket, const char* data, std::size_t length) {
  // Longer data is cut to 0x40000000 bytes, so the count returned can be below length even when
  // nothing failed.
  const int chunk = length > 0x40000000 ? 0x40000000 : static_cast<int>(length);
  return ::send(AsSocket(socket), data, chunk, 0);
}

long ReceiveSome(std::intptr_t socket, char* data, std::size_t length) {
  const int chunk = length > 0x40000000 ? 0x40000000 : static_cast<int>(length);
  return ::recv(AsSocket(socket), data, chunk, 0);
}

// Cancelling the socket's pending operations wakes a thread waiting in recv.
void ShutDownSocket(std::intptr_t socket) {
  ::shutdown(AsSocket(socket), SD_BOTH);
  ::CancelIoEx(reinterpret_cast<HANDLE>(AsSocket(socket)), nullptr);
}

void CloseSocket(std::intptr_t socket) { ::closesocket(AsSocket(socket)); }

}  // namespace detail

bool TcpConnection::SetSendTimeout(std::uint32_t timeoutMs) {
  if (!m_connected.load()) return false;
  // A send that timed out leaves the socket unusable; SendAll ends the connection then.
  const DWORD limit = timeoutMs;
  return ::setsockopt(AsSocket(m_socket.load()), SOL_SOCKET, SO_SNDTIMEO,
                      reinterpret_cast<const char*>(&limit), sizeof limit) == 0;
}

bool TcpListener::Listen(std::uint16_t port) {
  if (m_socket >= 0 || !StartWinsock()) return false;
  const SOCKET socket = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                     WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  if (socket == INVALID_SOCKET) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = ::htons(port);
  address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
  int size = sizeof address;
  // With port 0 the system picks a free port at bind; getsockname writes the real one back into
  // address, from where m_port takes it.
  if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(socket, 8) != 0 ||
      ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ::closesocket(socket);
    return false;
  }
  m_socket = static_cast<std::intptr_t>(socket);
  m_port = ::ntohs(address.sin_port);
  return true;
}

bool TcpListener::Accept(TcpConnection& connection, std::uint32_t timeoutMs) {
  if (m_socket < 0) return false;
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(AsSocket(m_socket), &readable);
  timeval wait = Interval(static_cast<long>(timeoutMs));
  // Zero means the time ran out and a negative result an error; the caller sees false for both. A
  // time-out of 0 only polls.
  if (::select(0, &readable, nullptr, nullptr, &wait) <= 0) return false;
  const SOCKET accepted = ::accept(AsSocket(m_socket), nullptr, nullptr);
  if (accepted == INVALID_SOCKET) return false;
  ::SetHandleInformation(reinterpret_cast<HANDLE>(accepted), HANDLE_FLAG_INHERIT, 0);
  return connection.Adopt(static_cast<std::intptr_t>(accepted));
}

}  // namespace plat
