/*
 * Runs the server's side of one client connection and logs its events with the time elapsed.
 * Accept starts a receiver thread that reads length-prefixed messages, logs each and stores the
 * latest map-ready values, while the calling thread sends frames and waits. The stored values and
 * the disconnected flag pass between the threads under one mutex and a condition variable. Close,
 * which the destructor also calls, joins the receiver before the members it uses are destroyed.
 */
#include "tools/devserver/GameSession.h"

#include <array>
#include <vector>

#include "interfaces/NetworkLink.h"

namespace devserver {

SessionLog::SessionLog() : m_start(std::chrono::steady_clock::now()) {}

SessionLog::~SessionLog() {
  if (m_file != nullptr) std::fclose(m_file);
}

bool SessionLog::OpenFile(const std::string& path) {
  m_file = std::fopen(path.c_str(), "w");
  return m_file != nullptr;
}

void SessionLog::Line(const std::string& text) {
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - m_start);
  // One lock spans both outputs, so lines from the two threads cannot mix.
  std::lock_guard lock(m_lock);
  for (std::FILE* out : {stdout, m_file}) {
    if (out == nullptr) continue;
    std::fprintf(out, "%lld ms  %s\n", static_cast<long long>(elapsed.count()), text.c_str());
    std::fflush(out);
  }
}

GameSession::GameSession(SessionLog& log) : m_log(log) {}

GameSession::~GameSession() { Close(); }

bool GameSession::Accept(plat::TcpListener& listener, std::uint32_t timeoutMs) {
  if (!listener.Accept(m_connection, timeoutMs)) return false;
  m_log.Line("client connected");
  m_receiver = std::thread(&GameSession::Receive, this);
  return true;
}

bool GameSession::Send(const std::string& frame, const std::string& line) {
  if (!m_connection.SendAll(frame.data(), frame.size())) return false;
  m_log.Line(line);
  return true;
}

bool GameSession::WaitForDisconnect(std::chrono::milliseconds time) {
  std::unique_lock lock(m_lock);
  return m_changed.wait_for(lock, time, [&] { return m_disconnected; });
}

std::optional<MapChange> GameSession::WaitForMapReady(std::chrono::milliseconds time) {
  std::unique_lock lock(m_lock);
  // The predicate is tested before sleeping, so an earlier message counts. The value is not
  // cleared, so a later call returns it at once.
  m_changed.wait_for(lock, time, [&] { return m_mapReady.has_value() || m_disconnected; });
  return m_mapReady;
}

void GameSession::Close() {
  // The shutdown comes first to end a receive that is still blocked; otherwise the join would wait
  // for the client to leave.
  m_connection.Shutdown();
  if (m_receiver.joinable()) m_receiver.join();
}

void GameSession::Receive() {
  ClientMessage message;
  while (ReceiveMessage(message)) {
    m_log.Line(Describe(message));
    MapChange change{};
    if (ReadMapReady(message, change)) {
      std::lock_guard lock(m_lock);
      m_mapReady = change;
      m_changed.notify_all();
    }
  }
  m_log.Line("client disconnected");
  std::lock_guard lock(m_lock);
  m_disconnected = true;
  m_changed.notify_all();
}

bool GameSession::ReceiveMessage(ClientMessage& message) {
  std::array<char, net_frame::LengthSize> prefix{};
  if (!m_connection.ReceiveAll(prefix.data(), prefix.size())) return false;
  const auto length = static_cast<std::uint32_t>(ReadInt32(prefix.data()));
  // The length counts the header but not the prefix. Read as unsigned, -1 becomes 4294967295 and
  // fails the upper bound before any buffer is allocated.
  if (length < net_frame::HeaderSize || length > net_frame::MaxMessageLength) {
    m_log.Line("bad frame length " + std::to_string(length) + ", closing");
    m_connection.Shutdown();
    return false;
  }
  std::vector<char> bytes(length);
  if (!m_connection.ReceiveAll(bytes.data(), bytes.size())) return false;
  message.mainType = ReadUint16(bytes.data());
  message.subType = ReadUint16(bytes.data() + 2);
  message.messageId = ReadUint16(bytes.data() + 4);
  message.body.assign(bytes.begin() + net_frame::HeaderSize, bytes.end());
  return true;
}

}  // namespace devserver
