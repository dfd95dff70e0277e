#include "platform/Processes.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/Modules.h"
#include "platform/common/ProcessEnd.h"
#include "platform/common/ProcessList.h"
#include "platform/common/TextBytes.h"
#include "platform/win32/WindowsApi.h"

#include <tlhelp32.h>

namespace plat {

namespace {

// The exit code that Terminate gives a process: what a process killed on Linux reports
// (128 + SIGKILL), so that callers see one value on every system.
constexpr UINT kTerminatedExitCode = 128 + 9;

class Handle {
 public:
  explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
  ~Handle() {
    if (IsValid()) ::CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool IsValid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

namespace detail {

bool ListProcesses(std::vector<ProcessListing>& processes) {
  const Handle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.IsValid()) return false;
  PROCESSENTRY32 process{};
  process.dwSize = sizeof process;
  for (BOOL more = ::Process32First(snapshot.Get(), &process); more;
       more = ::Process32Next(snapshot.Get(), &process)) {
    if (process.th32ProcessID != 0) processes.emplace_back(process.th32ProcessID, process.szExeFile);
  }
  return true;
}

}  // namespace detail

namespace {

// The handles of started processes by id, kept until Wait has seen the end, so that the id
// cannot pass to another process meanwhile (as a child on Linux stays until collected).
class StartedProcesses {
 public:
  void Add(DWORD processId, HANDLE process) {
    const std::lock_guard lock(mutex_);
    processes_[processId] = process;
  }

  HANDLE Find(DWORD processId) {
    const std::lock_guard lock(mutex_);
    const auto found = processes_.find(processId);
    return found == processes_.end() ? nullptr : found->second;
  }

  void Remove(DWORD processId) {
    const std::lock_guard lock(mutex_);
    const auto found = processes_.find(processId);
    if (found == processes_.end()) return;
    ::CloseHandle(found->second);
    processes_.erase(found);
  }

  // Creating a process with inherited handles passes on every inheritable handle of the
  // moment; one start at a time keeps each child to its own output file.
  std::mutex& StartLock() { return startMutex_; }

 private:
  std::mutex mutex_;
  std::mutex startMutex_;
  std::map<DWORD, HANDLE> processes_;
};

StartedProcesses& Started() {
  static StartedProcesses* const processes = new StartedProcesses;
  return *processes;
}

bool SameVariableName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return detail::UpperAscii(x) == detail::UpperAscii(y);
         });
}

// The inherited environment with the changes applied, as the block CreateProcess takes;
// an empty value removes the variable. Names match without regard to case, as on Windows.
std::string ChildEnvironmentBlock(const std::vector<std::pair<std::string, std::string>>& changes) {
  std::vector<std::string> variables;
  if (char* block = ::GetEnvironmentStringsA()) {
    for (const char* variable = block; *variable != '\0'; variable += std::strlen(variable) + 1) {
      variables.emplace_back(variable);
    }
    ::FreeEnvironmentStringsA(block);
  }
  for (const auto& [name, value] : changes) {
    std::erase_if(variables, [&](const std::string& variable) {
      // "=C:=C:\dir" style entries keep their leading '='.
      const auto equals = variable.find('=', 1);
      return equals != std::string::npos && SameVariableName(variable.substr(0, equals), name);
    });
    if (!value.empty()) variables.push_back(name + "=" + value);
  }
  std::string block;
  for (const auto& variable : variables) {
    block += variable;
    block += '\0';
  }
  block += '\0';
  return block;
}

}  // namespace

bool StartProcess(const char* commandLine, const StartOptions& options, ChildProcess* started) {
  if (commandLine == nullptr) return win32::Fail(ERROR_INVALID_PARAMETER);
  const std::vector<std::string> words = SplitCommandLine(commandLine);
  const std::optional<std::string> program =
      words.empty() || words.front().empty() ? std::nullopt : detail::FindProgram(words.front());
  if (!program.has_value()) return win32::Fail(ERROR_FILE_NOT_FOUND);

  std::string workingDirectory;
  if (options.workingDirectory != nullptr) {
    workingDirectory = ResolvePath(options.workingDirectory);
    const DWORD attributes = ::GetFileAttributesA(workingDirectory.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      return win32::Fail(ERROR_PATH_NOT_FOUND);
    }
  }
  // Opened here, so that a bad path fails the start with its code.
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const Handle output(options.outputFile == nullptr
                          ? nullptr
                          : ::CreateFileA(ResolvePath(options.outputFile).c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                          nullptr));
  if (options.outputFile != nullptr && !output.IsValid()) return false;
  const Handle input(options.outputFile == nullptr
                         ? nullptr
                         : ::CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         &inheritable, OPEN_EXISTING, 0, nullptr));

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  if (output.IsValid()) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.Get();
    startup.hStdOutput = output.Get();
    startup.hStdError = output.Get();
  }
  std::string environment;
  if (!options.environment.empty()) environment = ChildEnvironmentBlock(options.environment);
  // The command line goes to the program as it was written; the program splits it itself.
  std::string line = commandLine;
  PROCESS_INFORMATION process{};
  BOOL created = FALSE;
  {
    const std::lock_guard lock(Started().StartLock());
    created = ::CreateProcessA(program->c_str(), line.data(), nullptr, nullptr,
                               output.IsValid() ? TRUE : FALSE, 0,
                               environment.empty() ? nullptr : environment.data(),
                               workingDirectory.empty() ? nullptr : workingDirectory.c_str(),
                               &startup, &process);
  }
  if (!created) return false;
  ::CloseHandle(process.hThread);
  Started().Add(process.dwProcessId, process.hProcess);
  if (started != nullptr) *started = ChildProcess(static_cast<int>(process.dwProcessId));
  return true;
}

bool ChildProcess::Wait(int timeoutMs, int& exitCode) {
  if (ended_) {
    exitCode = exitCode_;
    return true;
  }
  const HANDLE process = processId_ > 0 ? Started().Find(static_cast<DWORD>(processId_)) : nullptr;
  if (process == nullptr) return win32::Fail(ERROR_INVALID_HANDLE);
  const DWORD result = ::WaitForSingleObject(process, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs));
  if (result == WAIT_TIMEOUT) return false;
  if (result != WAIT_OBJECT_0) return false;
  DWORD code = 0;
  if (!::GetExitCodeProcess(process, &code)) return false;
  ended_ = true;
  exitCode_ = static_cast<int>(code);
  exitCode = exitCode_;
  Started().Remove(static_cast<DWORD>(processId_));
  return true;
}

bool ChildProcess::Terminate() {
  if (ended_) return win32::Fail(ERROR_ACCESS_DENIED);
  const HANDLE process = processId_ > 0 ? Started().Find(static_cast<DWORD>(processId_)) : nullptr;
  if (process == nullptr) return win32::Fail(ERROR_INVALID_HANDLE);
  return ::TerminateProcess(process, kTerminatedExitCode) != FALSE;
}

}  // namespace plat

namespace plat::detail {

bool ProcessIsEnding() {
  // ntdll's own answer; not in the SDK's headers.
  using ShutdownInProgressFn = BOOLEAN(NTAPI*)();
  static const auto shutdownInProgress = reinterpret_cast<ShutdownInProgressFn>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("ntdll.dll"),
                                               "RtlDllShutdownInProgress")));
  return shutdownInProgress != nullptr && shutdownInProgress() != 0;
}

}  // namespace plat::detail
