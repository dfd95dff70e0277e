#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Api.h"

namespace plat {

// One entry of the running-process list.
struct ProcessEntry {
  // Must be set to kProcessEntrySize before the first call, as Windows requires.
  std::uint32_t size = 0;
  std::uint32_t processId = 0;
  // The executable's file name or path.
  char exeFile[260] = {};
};
inline constexpr std::uint32_t kProcessEntrySize = 296;

// A picture of the running processes taken at construction. The first entry stands for the
// system itself; the others follow in process-id order.
class PLATFORM_API ProcessSnapshot {
 public:
  ProcessSnapshot();
  ~ProcessSnapshot();
  ProcessSnapshot(const ProcessSnapshot&) = delete;
  ProcessSnapshot& operator=(const ProcessSnapshot&) = delete;

  // False (LastError set) when the list could not be read.
  bool IsValid() const;
  // False with LastError BadLength when entry.size is wrong, NoMoreFiles at the end.
  bool First(ProcessEntry& entry);
  bool Next(ProcessEntry& entry);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Splits a command line into words with the Windows rules: blanks and tabs separate, double
// quotes group, 2n backslashes before a quote give n backslashes and a quote that groups,
// 2n+1 give n backslashes and a literal quote, "" inside a quoted part gives a quote and the
// part goes on. The first word is the program's name, in which a quote only groups and
// backslashes are plain.
PLATFORM_API std::vector<std::string> SplitCommandLine(std::string_view commandLine);
// The inverse: joins words so that SplitCommandLine gives them back unchanged. A program's
// name cannot hold a quote; one in the first word is left out.
PLATFORM_API std::string JoinCommandLine(const std::vector<std::string>& words);

// A started process. Destroying the object neither waits for nor ends the process.
class PLATFORM_API ChildProcess {
 public:
  ChildProcess() = default;
  explicit ChildProcess(int processId) : processId_(processId) {}
  int ProcessId() const { return processId_; }
  // Waits up to timeoutMs (negative: for ever); true with the exit code once it has ended,
  // and again on every later call. A process ended by a signal reports 128 + the signal
  // number.
  bool Wait(int timeoutMs, int& exitCode);
  // Ends the process at once; false with LastError AccessDenied once it has ended.
  bool Terminate();

 private:
  int processId_ = 0;
  // Set once Wait has collected the ended process: its id may belong to another one by now.
  bool ended_ = false;
  int exitCode_ = 0;
};

struct StartOptions {
  // Working directory of the new process; null: the current one.
  const char* workingDirectory = nullptr;
  // When set, standard output and standard error of the new process go to this file.
  const char* outputFile = nullptr;
  // Variables set for the new process in addition to (or replacing) the inherited ones;
  // an empty value removes the variable.
  std::vector<std::pair<std::string, std::string>> environment;
};

// Starts a program from a Windows-style command line, never through a shell. The first
// word names the program: a name without a directory is looked up beside the executable,
// then in the current directory, then along PATH; ".exe" is tried when the name has no
// extension. The new process gets the words as its arguments (the first as its name).
// False with LastError on failure.
PLATFORM_API bool StartProcess(const char* commandLine, const StartOptions& options,
                               ChildProcess* started);

}  // namespace plat
