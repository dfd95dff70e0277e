#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Processes.h"
#include "tests/support/ResourceServer.h"
#include "tests/support/TestDirectory.h"

namespace mapchange_e2e {

// The sample maps' landing points, in pixels.
inline constexpr int kFirstMap = 1;
inline constexpr int kFirstX = 1040;
inline constexpr int kFirstY = 784;
inline constexpr int kMissingMap = 2;
inline constexpr int kMissingX = 1552;
inline constexpr int kMissingY = 1168;

// A micro client's install tree without the files of map 2 ("changan"), and the resource
// server's tree that has them. The grid directory holds what the micro client waits for
// before it draws a map: the world map and each map's package.
class MicroClientTrees {
 public:
  MicroClientTrees();

  const std::filesystem::path& Client() const { return m_client.Path(); }
  const std::filesystem::path& Server() const { return m_server.Path(); }
  // The files of map 2 that only the server has, relative to the tree.
  static std::vector<std::string> MissingFiles();
  // Points the client at the two servers and makes it a micro client.
  void Configure(std::uint16_t gamePort, std::uint16_t resourcePort) const;

 private:
  velmora::test::TestDirectory m_client;
  velmora::test::TestDirectory m_server;
};

// A program started for the test, with its output in a file; ended with the test.
class BackgroundProgram {
 public:
  BackgroundProgram(const std::vector<std::string>& words, const std::string& workingDirectory,
                    std::vector<std::pair<std::string, std::string>> environment = {});
  ~BackgroundProgram();
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  bool Started() const { return m_started; }
  int ProcessId() const { return m_process.ProcessId(); }
  std::string Output() const;
  // Waits up to the time; the exit code once the program has ended.
  std::optional<int> Wait(int timeoutMs);

 private:
  std::string m_outputPath;
  plat::ChildProcess m_process;
  bool m_started = false;
  bool m_ended = false;
};

using velmora::test::ResourceServer;
// The resource server's port; 0 when it did not come up.
std::uint16_t PortOf(const ResourceServer& server);

// The development game server with the options given, logging to a file of its own.
class DevServer {
 public:
  DevServer(const std::filesystem::path& directory, const std::vector<std::string>& options);
  // 0 when it did not come up.
  std::uint16_t Port() const { return m_port; }
  std::string Log() const;
  std::optional<int> Wait(int timeoutMs) { return m_program.Wait(timeoutMs); }

 private:
  std::filesystem::path m_logPath;
  std::filesystem::path m_portPath;
  BackgroundProgram m_program;
  std::uint16_t m_port = 0;
};

// A loopback port that nobody listens on.
std::uint16_t ClosedPort();

// The milliseconds of the first line of the development server's log whose text starts as
// given.
std::optional<long long> LogTime(const std::string& log, std::string_view textStart);

// The log without the main actions and count-fee messages sent now and then, for failure
// messages.
std::string Events(const std::string& log);

// How often the text occurs.
std::size_t Count(const std::string& text, std::string_view part);

// Polls every 100 ms for up to the time; whether the condition came true.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);

// The UTF-8 bytes of a u8 literal.
std::string Utf8(const char8_t* text);

}  // namespace mapchange_e2e
