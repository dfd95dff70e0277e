/*
 * Runs a Python resource server as a child process for the lifetime of one object. The constructor
 * starts it with its output going to a file and polls that file until a complete start line gives
 * the address, the process exits, or the deadline passes. In the last two cases the address stays
 * unset, and Output() shows what the process wrote. The destructor ends the process before it
 * removes the file.
 */
#include "tests/modules/download/ResourceServer.h"

#include <chrono>
#include <thread>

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
    : m_outputPath(FreshOutputPath()) {
  std::vector<std::string> words{PYTHON_EXECUTABLE,
                                 std::string(VELMORA_SOURCE_DIR) + "/tools/resserver/serve.py",
                                 "--port", "0", "--directory", HostPath(directory)};
  words.insert(words.end(), options.begin(), options.end());
  plat::StartOptions start;
  start.outputFile = m_outputPath.c_str();
  m_started = plat::StartProcess(plat::JoinCommandLine(words).c_str(), start, &m_process);
  const auto deadline = std::chrono::steady_clock::now() + kStartWait;
  while (m_started && std::chrono::steady_clock::now() < deadline) {
    const std::string output = Output();
    const std::size_t start = output.find(kStartLine);
    // With no start line yet, start is npos and this search finds nothing either. Waiting for the
    // newline keeps a half-written address from being taken.
    const std::size_t end = output.find('\n', start);
    if (start != std::string::npos && end != std::string::npos) {
      // For "serving abc\n" start is 0, end is 11 and the prefix has 8 characters, leaving the 3
      // of "abc".
      m_address = output.substr(start + kStartLine.size(), end - start - kStartLine.size());
      return;
    }
    int exitCode = 0;
    // The wait of 50 ms is also the pause between two looks at the output.
    if (m_process.Wait(50, exitCode)) return;  // it gave up; Output() says why
  }
}

ResourceServer::~ResourceServer() {
  if (m_started) {
    m_process.Terminate();
    int exitCode = 0;
    m_process.Wait(-1, exitCode);
  }
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::error_code ignored;
  std::filesystem::remove(m_outputPath, ignored);
}

std::string ResourceServer::Output() const {
  return ReadFileBytes(m_outputPath);
}

}  // namespace velmora::test
