/*
 * Prepares the file trees and runs the programs that the end-to-end tests watch from outside. A
 * test builds the trees, starts the servers, and has their ports written into the client's
 * config.ini before it starts the client. The programs talk back through files: output and log are
 * read anew at each call, so WaitUntil can poll them until an expected text appears. LogTime,
 * Count and Events then work on such a text as plain strings.
 */
#include "tests/e2e/mapchange/MapChangeRun.h"

#include <chrono>
#include <charconv>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/Socket.h"
#include "tests/support/ProgramRun.h"

namespace mapchange_e2e {

namespace fs = std::filesystem;
using velmora::test::ReadFileBytes;

namespace {

// Start-up of a server on a busy machine.
constexpr int kServerStartMs = 20000;

// Stand-ins for the grid files: the map view does not read them, the micro client only waits
// until they are there.
constexpr std::string_view kWorldMap = "world map of the sample maps\n";
constexpr std::string_view kFirstPackage = "package of xinshoucun\n";
constexpr std::string_view kMissingPackage = "package of changan, fetched on demand\n";

void WriteFile(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

MicroClientTrees::MicroClientTrees() {
  velmora::test::CopyInstallTree(Client());
  fs::remove_all(Client() / "Log");
  for (const fs::path& tree : {Client(), Server()}) {
    WriteFile(tree / "Data/res/grd/world.bmp", kWorldMap);
    WriteFile(tree / "Data/res/grd/xinshoucun_mini.bmp.fsp", kFirstPackage);
  }
  WriteFile(Server() / "Data/res/grd/changan_mini.bmp.fsp", kMissingPackage);
  // Must come before the loop below, which removes the client's files and leaves the server's
  // copies as the only ones. It also needs the Data directory that WriteFile made in the server's
  // tree: fs::copy does not create missing parents.
  fs::copy(Client() / "Data/map", Server() / "Data/map", fs::copy_options::recursive);
  for (const std::string& file : MissingFiles()) fs::remove(Client() / file);
}

std::vector<std::string> MicroClientTrees::MissingFiles() {
  return {"Data/map/changan.map", "Data/map/changan.mai", "Data/res/grd/changan_mini.bmp.fsp"};
}

void MicroClientTrees::Configure(std::uint16_t gamePort, std::uint16_t resourcePort) const {
  std::ofstream(Client() / "config.ini", std::ios::trunc)
      << "[Option]\nClientType=1\nDebug=0\nBossKey=0\nIsMicro=1\n"
      << "ResServer=127.0.0.1\nResPort=" << resourcePort << "\n"
      << "GameServer=127.0.0.1\nGamePort=" << gamePort << "\n";
}

BackgroundProgram::BackgroundProgram(const std::vector<std::string>& words,
                                     const std::string& workingDirectory,
                                     std::vector<std::pair<std::string, std::string>> environment)
    : m_outputPath(velmora::test::FreshOutputPath()) {
  // The options hold pointers into workingDirectory and m_outputPath, so both strings must outlive
  // the StartProcess call.
  plat::StartOptions options;
  options.workingDirectory = workingDirectory.c_str();
  options.outputFile = m_outputPath.c_str();
  options.environment = std::move(environment);
  m_started = plat::StartProcess(plat::JoinCommandLine(words).c_str(), options, &m_process);
}

BackgroundProgram::~BackgroundProgram() {
  // A program that Wait has seen end is left alone; one still running is terminated and waited for
  // before its output file is removed.
  if (m_started && !m_ended) {
    m_process.Terminate();
    int exitCode = 0;
    m_process.Wait(-1, exitCode);
  }
  std::error_code ignored;
  fs::remove(m_outputPath, ignored);
}

std::string BackgroundProgram::Output() const { return ReadFileBytes(m_outputPath); }

std::optional<int> BackgroundProgram::Wait(int timeoutMs) {
  int exitCode = 0;
  // An empty result means either that the program never started or that it is still running after
  // the time. Only an end seen here sets m_ended.
  if (!m_started || !m_process.Wait(timeoutMs, exitCode)) return std::nullopt;
  m_ended = true;
  return exitCode;
}

std::uint16_t PortOf(const ResourceServer& server) {
  const std::string& address = server.Address();
  std::uint16_t port = 0;
  // The port is what follows the last colon: an address ending in ":8080" gives 8080. Without a
  // colon or digits, or above 65535, port stays 0.
  const std::size_t colon = address.rfind(':');
  if (colon != std::string::npos) {
    std::from_chars(address.data() + colon + 1, address.data() + address.size(), port);
  }
  return port;
}

// The lambda reads both paths, so they must stay declared before m_program in the class. m_port
// becomes 0 after the program's start, and the body then fills it from the port file.
DevServer::DevServer(const fs::path& directory, const std::vector<std::string>& options)
    : m_logPath(directory / "devserver.log"),
      m_portPath(directory / "devserver.port"),
      m_program(
          [&] {
            std::vector<std::string> words{VELMORA_DEVSERVER, "--port", "0", "--port-file",
                                           m_portPath.string(), "--log", m_logPath.string()};
            words.insert(words.end(), options.begin(), options.end());
            return words;
          }(),
          directory.string()) {
  WaitUntil(
      [&] {
        const std::string port = ReadFileBytes(m_portPath);
        return !port.empty() &&
               std::from_chars(port.data(), port.data() + port.size(), m_port).ec == std::errc();
      },
      kServerStartMs);
}

std::string DevServer::Log() const { return ReadFileBytes(m_logPath); }

std::uint16_t ClosedPort() {
  plat::TcpListener listener;
  return listener.Listen(0) ? listener.Port() : 0;
}

// In "1500 ms  recv 5/5/4257 map-ready" the time is 1500 and the text begins after the separator,
// so "recv 5/5/4257" matches it. Lines without a separator or a leading number are skipped.
std::optional<long long> LogTime(const std::string& log, std::string_view textStart) {
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    constexpr std::string_view kSeparator = " ms  ";
    const std::size_t separator = line.find(kSeparator);
    if (separator == std::string::npos ||
        line.compare(separator + kSeparator.size(), textStart.size(), textStart) != 0) {
      continue;
    }
    long long time = 0;
    if (std::from_chars(line.data(), line.data() + separator, time).ec == std::errc()) {
      return time;
    }
  }
  return std::nullopt;
}

std::string Events(const std::string& log) {
  std::istringstream lines(log);
  std::string events;
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find(" main-action ") == std::string::npos &&
        line.find(" count-fee") == std::string::npos) {
      events += line + "\n";
    }
  }
  return events;
}

// Occurrences do not overlap: "aa" is found twice in "aaaa". The part must not be empty, or the
// search would never advance.
std::size_t Count(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

// The condition is tested before the clock, so it runs at least once, even with a timeout of 0,
// and once more after the last sleep.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

}  // namespace mapchange_e2e
