#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/Socket.h"
#include "tools/devserver/ServerMessages.h"

namespace devserver {

// The server's log: one line per event, "<milliseconds since start> ms  <text>", to standard
// output and, when given, to a file. Lines come from both of the session's threads.
class SessionLog {
 public:
  SessionLog();
  ~SessionLog();
  SessionLog(const SessionLog&) = delete;
  SessionLog& operator=(const SessionLog&) = delete;

  // False when the file cannot be written.
  bool OpenFile(const std::string& path);
  void Line(const std::string& text);

 private:
  const std::chrono::steady_clock::time_point m_start;
  std::mutex m_lock;
  std::FILE* m_file = nullptr;
};

// One client's connection: sends from the calling thread, receives and logs on a thread of
// its own, and keeps the map-ready message for the one who waits for it.
class GameSession {
 public:
  explicit GameSession(SessionLog& log);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Waits for the client on the listener; false when none came in time.
  bool Accept(plat::TcpListener& listener, std::uint32_t timeoutMs);
  // Sends a frame and logs the line given; false once the connection is over.
  bool Send(const std::string& frame, const std::string& line);
  // Waits up to the time for the client to end the connection; true when it has.
  bool WaitForDisconnect(std::chrono::milliseconds time);
  // Waits up to the time for a map-ready message (one that came before counts); nothing
  // when the time passed or the client went first.
  std::optional<MapChange> WaitForMapReady(std::chrono::milliseconds time);
  void Close();

 private:
  void Receive();
  bool ReceiveMessage(ClientMessage& message);

  SessionLog& m_log;
  plat::TcpConnection m_connection;
  std::thread m_receiver;
  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_disconnected = false;
  std::optional<MapChange> m_mapReady;
};

}  // namespace devserver
