/*
 * Exchanges length-prefixed messages with a server over TCP, using two worker threads and two
 * bounded queues. Send appends frames that SendQueued writes out; Receive connects, reads frames
 * and queues them until DeliverReceived passes them on in its caller's thread. m_lock guards the
 * queues, their byte counts, the notes and the flags, and is not held during socket calls or while
 * messages are delivered. Either thread ends the connection through LoseConnection, and the next
 * DeliverReceived writes what they noted to the trace.
 */
#include "modules/GameModule/NetworkLink.h"

#include <array>
#include <cstdio>
#include <utility>

#include "interfaces/Controller.h"
#include "interfaces/EventServer.h"
#include "interfaces/TraceHelper.h"

namespace {

// A server that does not answer within this time is taken as unreachable.
constexpr std::uint32_t kConnectTimeoutMs = 5000;
constexpr std::uint32_t kErrorColour = 0x7B0092;

std::uint32_t ReadU32(const std::uint8_t* bytes) {
  // Low byte first: 2C 01 00 00 gives 300.
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint16_t ReadU16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

}  // namespace

CNetworkLink::~CNetworkLink() {
  m_connection.Shutdown();
  {
    // Set under the lock, so that a thread between testing its condition and falling asleep cannot
    // miss the wake-up. The joins must come after it, or a waiting thread would never end.
    std::lock_guard lock(m_lock);
    m_stopping = true;
  }
  m_outgoingReady.notify_all();
  m_incomingRoom.notify_all();
  m_receiver.Join();
  m_sender.Join();
}

void CNetworkLink::Start(const std::string& host, const std::string& port,
                         const Limits& limits) {
  if (host.empty() || port.empty() || m_receiver.Started()) return;
  // Stored before the threads start, so they can read the limits without the lock.
  m_limits = limits;
  m_sender.Start([this] { SendQueued(); });
  m_receiver.Start([this, host, port] { Receive(host, port); });
}

int CNetworkLink::Send(const void* buffer, std::uint32_t length) {
  if (buffer == nullptr || length == 0 || length > net_frame::MaxMessageLength ||
      !m_connection.IsConnected()) {
    return 0;
  }
  std::vector<std::uint8_t> frame{
      static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
      static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
  const auto* const bytes = static_cast<const std::uint8_t*>(buffer);
  frame.insert(frame.end(), bytes, bytes + length);
  bool firstRefusal = false;
  {
    std::lock_guard lock(m_lock);
    // The length prefix counts too: a message of 100 bytes takes 104 of the limit.
    if (m_outgoingBytes + frame.size() <= m_limits.outgoingBytes) {
      m_outgoingBytes += frame.size();
      m_outgoing.push_back(std::move(frame));
      m_outgoingReady.notify_one();
      return 1;
    }
    firstRefusal = !m_outgoingFullNoted;
    m_outgoingFullNoted = true;
  }
  if (firstRefusal) {
    char line[160] = {};
    std::snprintf(line, sizeof line,
                  "Error : CNetworkLink::Send() : outgoing queue full (%zu bytes), messages to "
                  "the game server refused until it takes them",
                  m_limits.outgoingBytes);
    WriteTraceLine(line);
  }
  return 0;
}

int CNetworkLink::GetLinkState() {
  return m_connection.IsConnected() ? kConnected : link_state::Offline;
}

int CNetworkLink::DeliverReceived(IController* controller) {
  // Comes before the controller is looked at, so the notes are written even when there is none.
  WriteNotes();
  std::deque<ReceivedMessage> messages;
  {
    std::lock_guard lock(m_lock);
    // Taking the whole queue at once keeps the lock short, and lets a handler call Send, which
    // takes the same lock. Without a controller the messages taken here are dropped.
    messages.swap(m_incoming);
    m_incomingBytes = 0;
  }
  m_incomingRoom.notify_all();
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
  // Event messages count as well, even when there was no event server to fire them into.
  return static_cast<int>(messages.size());
}

void CNetworkLink::Receive(std::string host, std::string port) {
  // A failed connect leaves no note, as no connection was lost. The sending thread then sleeps
  // until the link goes, because m_sendTimeoutSet stays false.
  if (!m_connection.Connect(host.c_str(), port.c_str(), kConnectTimeoutMs)) return;
  m_connection.SetSendTimeout(m_limits.sendTimeoutMs);
  {
    std::lock_guard lock(m_lock);
    m_sendTimeoutSet = true;
  }
  m_outgoingReady.notify_one();
  ReceivedMessage message;
  while (ReceiveMessage(message) && WaitForIncomingRoom(Cost(message))) {
    std::lock_guard lock(m_lock);
    // The cost has to be taken before the move, which empties the body.
    m_incomingBytes += Cost(message);
    m_incoming.push_back(std::move(message));
  }
  LoseConnection();
}

void CNetworkLink::SendQueued() {
  for (;;) {
    std::vector<std::uint8_t> frame;
    {
      std::unique_lock lock(m_lock);
      m_outgoingReady.wait(
          lock, [this] { return m_stopping || (m_sendTimeoutSet && !m_outgoing.empty()); });
      // Stopping comes before sending: frames still queued are given up.
      if (m_stopping) return;
      frame = std::move(m_outgoing.front());
      m_outgoing.pop_front();
      m_outgoingBytes -= frame.size();
    }
    // Sent without the lock, so Send can go on queueing meanwhile. After a failure the queue is
    // empty and the loop waits again until the link goes.
    if (!m_connection.SendAll(frame.data(), frame.size())) LoseConnection();
  }
}

bool CNetworkLink::ReceiveMessage(ReceivedMessage& message) {
  std::array<std::uint8_t, net_frame::LengthSize> prefix{};
  if (!m_connection.ReceiveAll(prefix.data(), prefix.size())) return false;
  const std::uint32_t length = ReadU32(prefix.data());
  // The length covers the header and the body, but not the prefix itself; a message with an empty
  // body is allowed.
  if (length < net_frame::HeaderSize || length > net_frame::MaxMessageLength) {
    // The stream cannot be followed any further: the connection ends.
    std::lock_guard lock(m_lock);
    m_notes.refusedFrame = true;
    m_notes.refusedFrameLength = length;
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

bool CNetworkLink::WaitForIncomingRoom(std::size_t bytes) {
  std::unique_lock lock(m_lock);
  const auto hasRoom = [&] {
    // An empty queue takes a message of any cost; otherwise one above the limit would wait for
    // ever.
    return m_stopping || m_incoming.empty() ||
           m_incomingBytes + bytes <= m_limits.incomingBytes;
  };
  if (!hasRoom()) {
    // Not reading leaves the server's sends waiting in the system's buffers.
    if (!std::exchange(m_incomingFullNoted, true)) m_notes.incomingFull = true;
    m_incomingRoom.wait(lock, hasRoom);
  }
  return !m_stopping;
}

void CNetworkLink::LoseConnection() {
  {
    std::lock_guard lock(m_lock);
    // Both threads can get here for the same loss; only the first one notes it.
    if (!m_lostNoted) {
      m_lostNoted = true;
      m_notes.connectionLost = true;
    }
    // Nothing queued can go out any more.
    m_outgoing.clear();
    m_outgoingBytes = 0;
  }
  m_connection.Shutdown();
}

void CNetworkLink::WriteNotes() {
  Notes notes;
  {
    std::lock_guard lock(m_lock);
    // Taken and cleared in one step, so no note is written twice and the tracing happens without
    // the lock.
    notes = std::exchange(m_notes, Notes{});
  }
  char line[200] = {};
  if (notes.refusedFrame) {
    std::snprintf(line, sizeof line,
                  "Error : CNetworkLink : refused a frame of %u bytes from the game server "
                  "(%u to %u allowed)",
                  notes.refusedFrameLength, net_frame::HeaderSize, net_frame::MaxMessageLength);
    WriteTraceLine(line);
  }
  if (notes.incomingFull) {
    std::snprintf(line, sizeof line,
                  "Error : CNetworkLink : incoming queue full (%zu bytes), reading from the game "
                  "server paused until the messages are collected",
                  m_limits.incomingBytes);
    WriteTraceLine(line);
  }
  if (notes.connectionLost) {
    std::snprintf(line, sizeof line,
                  "Error : CNetworkLink : connection to the game server lost (closed, refused "
                  "frame, or nothing read by the server for %u ms)",
                  m_limits.sendTimeoutMs);
    WriteTraceLine(line);
  }
}

void CNetworkLink::WriteTraceLine(const char* text) const {
  if (ITrace* const trace = m_trace != nullptr ? m_trace->GetTrace() : nullptr) {
    trace->WriteLine(text, kErrorColour, 9, 0, 1, 1);
  }
}

std::size_t CNetworkLink::Cost(const ReceivedMessage& message) {
  // The fixed part counts too, so messages with empty bodies also fill the queue.
  return sizeof message + message.body.size();
}
