#pragma once

#include <string>
#include <utility>
#include <vector>

namespace velmora::test {

struct ProgramResult {
  bool finished = false;  // false: still running at the time-out, then ended by force
  int exitCode = -1;
  std::string output;     // standard output and standard error together
};

struct ProgramOptions {
  std::string workingDirectory;  // empty: the current one
  std::vector<std::pair<std::string, std::string>> environment;
  int timeoutMs = 30000;
};

// Runs a program with its words (the first names the program) and waits for it.
ProgramResult RunProgram(const std::vector<std::string>& words, const ProgramOptions& options);

// Runs build/bin/VelmoraGame.exe (or the executable given) headless in a working directory,
// with the environment given added.
ProgramResult RunGame(const std::string& executable, const std::vector<std::string>& arguments,
                      ProgramOptions options);

// The executable of the install tree.
std::string InstalledGame();

// Where a child's output goes while it runs: a unique file in the temporary directory.
std::string FreshOutputPath();

}  // namespace velmora::test
