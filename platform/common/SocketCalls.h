#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace plat::detail {

// What each system does with a socket; the connection's rules around them (one socket per
// connection, a shut-down that holds for good, whole messages in and out) are common.

// A connected socket to the first address of the host that answers within the time, or -1;
// -1 too when the shut-down flag comes up meanwhile.
std::intptr_t ConnectSocket(const char* host, const char* port, std::uint32_t timeoutMs,
                            const std::atomic<bool>& shutdown);
// Bytes sent or received by one call, at least 1; 0 or less when the connection is over.
// A call that a signal interrupted is made again.
long SendSome(std::intptr_t socket, const char* data, std::size_t length);
long ReceiveSome(std::intptr_t socket, char* data, std::size_t length);
// Ends the connection and wakes a thread waiting on it; the socket stays open.
void ShutDownSocket(std::intptr_t socket);
void CloseSocket(std::intptr_t socket);

}  // namespace plat::detail
