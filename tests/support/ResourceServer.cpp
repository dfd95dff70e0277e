#include "tests/support/ResourceServer.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/Socket.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/Wine.h"

namespace velmora::test {

namespace {

constexpr std::string_view kStartLine = "serving ";
// Python may be slow to start on a busy machine; this only bounds a server that never comes.
constexpr auto kStartWait = std::chrono::seconds(60);

}  // namespace

ResourceServer::ResourceServer(const std::filesystem::path& directory,
                               const std::vector<std::string>& options)
    : m_outputPath(FreshOutputPath()), m_stopPath(m_outputPath + ".stop") {
  std::vector<std::string> words{PYTHON_EXECUTABLE,
                                 std::string(VELMORA_SOURCE_DIR) + "/tools/resserver/serve.py",
                                 "--port",
                                 "0",
                                 "--directory",
                                 HostPath(directory),
                                 "--stop-file",
                                 HostPath(m_stopPath)};
  words.insert(words.end(), options.begin(), options.end());
  plat::StartOptions start;
  start.outputFile = m_outputPath.c_str();
  m_started = plat::StartProcess(plat::JoinCommandLine(words).c_str(), start, &m_process);
  const auto deadline = std::chrono::steady_clock::now() + kStartWait;
  while (m_started && std::chrono::steady_clock::now() < deadline) {
    const std::string output = Output();
    const std::size_t start = output.find(kStartLine);
    const std::size_t end = output.find('\n', start);
    if (start != std::string::npos && end != std::string::npos) {
      m_address = output.substr(start + kStartLine.size(), end - start - kStartLine.size());
      return;
    }
    int exitCode = 0;
    if (m_process.Wait(50, exitCode)) return;  // it gave up; Output() says why
  }
}

ResourceServer::~ResourceServer() {
  if (m_started) {
    // Asked through its stop file first: under Wine the Linux process cannot be ended or
    // waited for through its handle, so the server is gone once its port refuses.
    std::ofstream(m_stopPath).put('\n');
    const std::string port = m_address.substr(m_address.rfind(':') + 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m_address.empty() && std::chrono::steady_clock::now() < deadline) {
      plat::TcpConnection probe;
      if (!probe.Connect("127.0.0.1", port.c_str(), 1000)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    m_process.Terminate();
    int exitCode = 0;
    m_process.Wait(-1, exitCode);
  }
  std::error_code ignored;
  std::filesystem::remove(m_outputPath, ignored);
  std::filesystem::remove(m_stopPath, ignored);
}

std::string ResourceServer::Output() const {
  return ReadFileBytes(m_outputPath);
}

}  // namespace velmora::test
