#include "modules/GameModule/NetworkLink.h"

#include <array>
#include <utility>

#include "interfaces/Controller.h"
#include "interfaces/EventServer.h"

namespace {

// A server that does not answer within this time is taken as unreachable.
constexpr std::uint32_t kConnectTimeoutMs = 5000;

std::uint32_t ReadU32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint16_t ReadU16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

}  // namespace

CNetworkLink::~CNetworkLink() {
  m_connection.Shutdown();
  m_thread.Join();
}

void CNetworkLink::Start(const std::string& host, const std::string& port) {
  if (host.empty() || port.empty() || m_thread.Started()) return;
  m_thread.Start([this, host, port] { Run(host, port); });
}

int CNetworkLink::Send(const void* buffer, std::uint32_t length) {
  if (buffer == nullptr || length == 0 || length > net_frame::MaxMessageLength ||
      !m_connection.IsConnected()) {
    return 0;
  }
  const std::array<std::uint8_t, net_frame::LengthSize> prefix{
      static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
      static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
  // One frame at a time, whoever sends.
  std::lock_guard lock(m_sendLock);
  return m_connection.SendAll(prefix.data(), prefix.size()) &&
                 m_connection.SendAll(buffer, length)
             ? 1
             : 0;
}

int CNetworkLink::GetLinkState() {
  return m_connection.IsConnected() ? kConnected : link_state::Offline;
}

int CNetworkLink::DeliverReceived(IController* controller) {
  std::deque<ReceivedMessage> messages;
  {
    std::lock_guard lock(m_inboxLock);
    messages.swap(m_inbox);
  }
  if (controller == nullptr) return 0;
  for (const ReceivedMessage& message : messages) {
    if (message.mainType == net_event::MainType && message.subType == net_event::SubType) {
      IEventServer* const events = m_eventServer != nullptr ? *m_eventServer : nullptr;
      if (events != nullptr) {
        events->FireEvent(message.messageId, net_event::SourceType, 0, message.body.data(),
                          static_cast<std::uint32_t>(message.body.size()));
      }
      continue;
    }
    controller->DeliverMessage(message.mainType, message.subType, message.body.data(),
                               static_cast<std::uint32_t>(message.body.size()));
  }
  return static_cast<int>(messages.size());
}

void CNetworkLink::Run(std::string host, std::string port) {
  if (!m_connection.Connect(host.c_str(), port.c_str(), kConnectTimeoutMs)) return;
  ReceivedMessage message;
  while (ReceiveMessage(message)) {
    std::lock_guard lock(m_inboxLock);
    m_inbox.push_back(std::move(message));
  }
}

bool CNetworkLink::ReceiveMessage(ReceivedMessage& message) {
  std::array<std::uint8_t, net_frame::LengthSize> prefix{};
  if (!m_connection.ReceiveAll(prefix.data(), prefix.size())) return false;
  const std::uint32_t length = ReadU32(prefix.data());
  if (length < net_frame::HeaderSize || length > net_frame::MaxMessageLength) {
    // The stream cannot be followed any further.
    m_connection.Shutdown();
    return false;
  }
  std::vector<std::uint8_t> bytes(length);
  if (!m_connection.ReceiveAll(bytes.data(), bytes.size())) return false;
  message.mainType = ReadU16(bytes.data());
  message.subType = ReadU16(bytes.data() + 2);
  message.messageId = ReadU16(bytes.data() + 4);
  message.body.assign(bytes.begin() + net_frame::HeaderSize, bytes.end());
  return true;
}
