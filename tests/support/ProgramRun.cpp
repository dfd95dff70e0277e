/*
 * Runs a child program to its end or its time-out and returns its exit code and output. RunGame
 * adds the headless setting and hands over to RunProgram, which sends the output through a
 * temporary file named by FreshOutputPath.
 */
#include "tests/support/ProgramRun.h"

#include <atomic>
#include <filesystem>
#include <random>

#include "platform/Processes.h"
#include "tests/support/TestDirectory.h"

namespace velmora::test {

namespace fs = std::filesystem;

std::string FreshOutputPath() {
  static std::atomic<unsigned> counter{0};
  // The random tag keeps test programs running at the same time apart; the counter separates the
  // runs within one of them.
  static const unsigned processTag = std::random_device{}();
  return (fs::temp_directory_path() / ("velmora-output-" + std::to_string(processTag) + "-" +
                                       std::to_string(++counter) + ".txt"))
      .string();
}

ProgramResult RunProgram(const std::vector<std::string>& words, const ProgramOptions& options) {
  ProgramResult result;
  const std::string outputPath = FreshOutputPath();
  plat::StartOptions start;
  start.workingDirectory =
      options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str();
  start.outputFile = outputPath.c_str();
  start.environment = options.environment;
  plat::ChildProcess child;
  const std::string commandLine = plat::JoinCommandLine(words);
  if (!plat::StartProcess(commandLine.c_str(), start, &child)) {
    // The result keeps finished at false and exitCode at -1, so a failed start differs from a
    // time-out by this text.
    result.output = "cannot start: " + commandLine;
    return result;
  }
  result.finished = child.Wait(options.timeoutMs, result.exitCode);
  if (!result.finished) {
    child.Terminate();
    // The second wait lets the child go before its output is read; finished stays false even
    // though an exit code is now set.
    child.Wait(-1, result.exitCode);
  }
  result.output = ReadFileBytes(outputPath);
  std::error_code error;
  // The error code form does not throw, so a file that cannot be removed leaves the result intact.
  fs::remove(outputPath, error);
  return result;
}

ProgramResult RunGame(const std::string& executable, const std::vector<std::string>& arguments,
                      ProgramOptions options) {
  std::vector<std::string> words{executable};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // The options are a copy, so the caller's own environment list stays as it was.
  options.environment.emplace_back("VELMORA_HEADLESS", "1");
  return RunProgram(words, options);
}

std::string InstalledGame() { return (fs::path(VELMORA_BIN_DIR) / "VelmoraGame.exe").string(); }

}  // namespace velmora::test
