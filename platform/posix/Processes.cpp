/*
 * Lists, starts, waits for and ends processes, using /proc for the list and posix_spawn for the
 * start. StartProcess checks the program, working directory and output file in the parent first,
 * so each of these failures gets its own error code before a process exists. ChildProcess then
 * carries the process id, and its Wait collects the exit status once and keeps it for later calls.
 * Terminate only sends the signal, so the result still has to be fetched with Wait.
 */
#include "platform/Processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/LastError.h"
#include "platform/Modules.h"
#include "platform/common/ProcessEnd.h"
#include "platform/common/ProcessList.h"
#include "platform/posix/ErrnoMapping.h"

extern char** environ;

namespace plat {

namespace {

// Closes its descriptor at the end of the scope, and a negative value means there is none. Copying
// is ruled out because two owners would close the same number twice, perhaps after it was reused.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  ~Descriptor() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return descriptor_; }

 private:
  int descriptor_;
};

// Returns false in every case, so that a caller can record the error and fail in one statement.
bool FailWithErrno(int errorNumber) {
  SetLastError(posix::ErrnoToError(errorNumber));
  return false;
}

// The whole content of a small file under /proc (their sizes read as 0, so read to the end).
std::optional<std::string> ReadProcFile(const std::string& path) {
  const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) return std::nullopt;
  std::string content;
  char buffer[4096];
  for (;;) {
    const ssize_t count = read(file.Get(), buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    if (count == 0) return content;
    content.append(buffer, static_cast<std::size_t>(count));
  }
}

// A process that has ended but was not collected yet no longer runs; Windows does not list it.
bool HasEnded(const std::string& processDirectory) {
  const auto stat = ReadProcFile(processDirectory + "/stat");
  // The process may vanish between the directory listing and this read, so an unreadable stat file
  // counts as ended.
  if (!stat.has_value()) return true;
  // "pid (name) state ...": the name may hold parentheses, so look after the last one.
  const auto nameEnd = stat->rfind(')');
  if (nameEnd == std::string::npos || nameEnd + 2 >= stat->size()) return true;
  // In "12 (a) b) Z 1" the last parenthesis is at index 8, so the state is the Z at index 10.
  const char state = (*stat)[nameEnd + 2];
  return state == 'Z' || state == 'X';
}

// Tries the exe link, then the first command line argument, then the short name in comm; each is
// used only when the one before gave nothing.
std::optional<std::string> ExecutableOf(const std::string& processDirectory) {
  char target[4096];
  const std::string exeLink = processDirectory + "/exe";
  const ssize_t length = readlink(exeLink.c_str(), target, sizeof target);
  // A result that fills the buffer may have been cut, so it is not used and the fallbacks below
  // take over.
  if (length > 0 && static_cast<std::size_t>(length) < sizeof target) {
    std::string path(target, static_cast<std::size_t>(length));
    constexpr std::string_view kDeleted = " (deleted)";
    // Linux adds this suffix to the link when the file of a running program has been removed.
    if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
    return path;
  }
  // Processes of other users and kernel threads do not show their executable.
  if (const auto commandLine = ReadProcFile(processDirectory + "/cmdline")) {
    // The arguments are separated by zero bytes, so building from c_str() stops after the first
    // one.
    std::string first(commandLine->c_str());
    if (!first.empty()) return first;
  }
  if (auto name = ReadProcFile(processDirectory + "/comm")) {
    if (!name->empty() && name->back() == '\n') name->pop_back();
    if (!name->empty()) return name;
  }
  return std::nullopt;
}

}  // namespace

namespace detail {

bool ListProcesses(std::vector<ProcessListing>& processes) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return FailWithErrno(errno);
  std::vector<std::uint32_t> processIds;
  // readdir returns null both at the end and on an error; only errno tells them apart, so it has
  // to be zero beforehand.
  errno = 0;
  while (const dirent* item = readdir(proc)) {
    char* end = nullptr;
    const unsigned long id = std::strtoul(item->d_name, &end, 10);
    // The whole name must be a number: "1234" is a process, "self" is not.
    if (end != item->d_name && *end == '\0' && id > 0) {
      processIds.push_back(static_cast<std::uint32_t>(id));
    }
  }
  // Saved first, because closedir may change errno.
  const int readError = errno;
  closedir(proc);
  if (readError != 0) return FailWithErrno(readError);
  for (const std::uint32_t id : processIds) {
    const std::string directory = "/proc/" + std::to_string(id);
    if (HasEnded(directory)) continue;
    // A process that ended meanwhile has nothing left to show and is left out.
    if (auto exeFile = ExecutableOf(directory)) processes.emplace_back(id, std::move(*exeFile));
  }
  return true;
}

}  // namespace detail

namespace {

std::string Absolute(const std::string& path) {
  std::error_code error;
  const auto absolute = std::filesystem::absolute(path, error);
  // When no absolute path can be formed, the path is passed on as it was given.
  return error ? path : absolute.string();
}

// The program's file, as an absolute path so that a change of working directory in the new
// process does not move it.
std::optional<std::string> FindProgram(const std::string& name) {
  // The qualifier matters: without it this function would call itself.
  std::optional<std::string> program = detail::FindProgram(name);
  if (program.has_value()) *program = Absolute(*program);
  return program;
}

// The inherited environment with the changes applied; an empty value removes the variable.
std::vector<std::string> ChildEnvironment(
    const std::vector<std::pair<std::string, std::string>>& changes) {
  std::vector<std::string> variables;
  for (char** variable = environ; variable != nullptr && *variable != nullptr; ++variable) {
    variables.emplace_back(*variable);
  }
  for (const auto& [name, value] : changes) {
    const std::string prefix = name + "=";
    // The "=" in the prefix keeps a change to "A" from removing "AB=1". Removing before adding
    // leaves one entry per changed name, and for a name listed twice the later change wins.
    std::erase_if(variables, [&](const std::string& v) { return v.starts_with(prefix); });
    if (!value.empty()) variables.push_back(prefix + value);
  }
  return variables;
}

// The pointers lead into the strings of texts, which must stay alive and unchanged while the
// result is in use. The null at the end is how posix_spawn finds the end of the list.
std::vector<char*> PointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Owns the two posix_spawn objects for one start. The file actions run in the new process in the
// order they were added, so closing the other descriptors must come after the output file has been
// duplicated.
class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
    // The new program starts as on Windows: no blocked or ignored signals inherited.
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes_, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes_, &signals);
    // Without these flags posix_spawn would ignore both signal sets stored above.
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnSetup() {
    posix_spawnattr_destroy(&attributes_);
    posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawn_file_actions_t* Actions() { return &actions_; }
  const posix_spawnattr_t* Attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// Follows the shell convention for a process ended by a signal: SIGKILL is 9 and gives 137. The
// caller must pass the status of a process that has ended.
int ExitCodeOf(int status) {
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

}  // namespace

bool StartProcess(const char* commandLine, const StartOptions& options, ChildProcess* started) {
  if (commandLine == nullptr) {
    SetLastError(error::InvalidParameter);
    return false;
  }
  std::vector<std::string> words = SplitCommandLine(commandLine);
  // Only the file to run comes from the search; the first word stays as typed and becomes the
  // program's argv[0].
  const std::optional<std::string> program =
      words.empty() || words.front().empty() ? std::nullopt : FindProgram(words.front());
  if (!program.has_value()) {
    SetLastError(error::FileNotFound);
    return false;
  }

  SpawnSetup setup;
  std::string workingDirectory;
  if (options.workingDirectory != nullptr) {
    workingDirectory = ResolvePath(options.workingDirectory);
    struct stat info {};
    if (stat(workingDirectory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      SetLastError(error::PathNotFound);
      return false;
    }
    posix_spawn_file_actions_addchdir_np(setup.Actions(), workingDirectory.c_str());
  }
  // Opened here, not in the new process, so that a bad path fails the start with its code.
  const std::string outputPath =
      options.outputFile == nullptr ? "" : ResolvePath(options.outputFile);
  // O_CLOEXEC keeps this descriptor out of the new program, while the copies made by dup2 stay
  // open there. Opening truncates the file, so its old content is gone even if the start fails
  // later.
  const Descriptor output(
      options.outputFile == nullptr
          ? -1
          : open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (options.outputFile != nullptr) {
    if (output.Get() < 0) return posix::FailFromPathErrno(outputPath);
    // Both streams share one open file and thus one write position, so neither overwrites the
    // other's output.
    posix_spawn_file_actions_adddup2(setup.Actions(), output.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(setup.Actions(), output.Get(), STDERR_FILENO);
  }
  // Windows passes on no handles unless asked; here no descriptor beyond the standard three.
  posix_spawn_file_actions_addclosefrom_np(setup.Actions(), STDERR_FILENO + 1);

  // words and variables own the text behind these pointers and have to outlive the posix_spawn
  // call.
  std::vector<char*> arguments = PointersTo(words);
  std::vector<std::string> variables = ChildEnvironment(options.environment);
  std::vector<char*> environment = PointersTo(variables);
  pid_t processId = 0;
  const int result = posix_spawn(&processId, program->c_str(), setup.Actions(), setup.Attributes(),
                                 arguments.data(), environment.data());
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (result != 0) return FailWithErrno(result);
  if (started != nullptr) *started = ChildProcess(processId);
  return true;
}

// A negative timeout blocks in waitpid, zero checks once, and a positive one polls until the
// deadline. Running out of time returns false without setting an error.
bool ChildProcess::Wait(int timeoutMs, int& exitCode) {
  // A child can be collected only once, so later calls answer from the stored code.
  if (ended_) {
    exitCode = exitCode_;
    return true;
  }
  if (processId_ <= 0) {
    SetLastError(error::InvalidHandle);
    return false;
  }
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    int status = 0;
    const pid_t result = waitpid(processId_, &status, timeoutMs < 0 ? 0 : WNOHANG);
    if (result == processId_) {
      ended_ = true;
      exitCode_ = ExitCodeOf(status);
      exitCode = exitCode_;
      return true;
    }
    // An interrupted waitpid is not a failure; the loop simply tries again.
    if (result < 0 && errno != EINTR) return FailWithErrno(errno);
    if (result == 0) {
      const auto now = Clock::now();
      if (now >= deadline) return false;
      // The pause grows 1, 2, 4, 8, then 10 ms, but is cut to the time left: with 3 ms to go, a
      // pause of 8 sleeps 3.
      std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
      pause = std::min(pause * 2, std::chrono::milliseconds(10));
    }
  }
}

bool ChildProcess::Terminate() {
  // Once the child has been collected, the system may give its id to another process, so it must
  // not be signalled any more.
  if (ended_) {
    SetLastError(error::AccessDenied);
    return false;
  }
  // Never signal id 0 or below: kill would reach a whole process group.
  if (processId_ <= 0) {
    SetLastError(error::InvalidHandle);
    return false;
  }
  if (kill(processId_, SIGKILL) != 0) return FailWithErrno(errno);
  return true;
}

}  // namespace plat

namespace plat::detail {

// On this platform the answer is a constant, so callers never see the process as ending.
bool ProcessIsEnding() { return false; }

}  // namespace plat::detail
