/*
 * Formats an alarm in the manner of printf, puts it on the command line of an external program and
 * waits a limited time for that program to end. Text too long for the fixed buffers is cut off.
 */
#include "world/AgentReport.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/Modules.h"
#include "platform/Processes.h"

namespace {

constexpr const char* kAgentProgram = "C:\\win-agent\\agentRepStr.exe";
constexpr int kAgentWaitMs = 1000;

// The running executable's file name, at most 259 characters.
std::string ExecutableBaseName() {
  const std::string path = plat::ExecutablePath();
  const std::size_t separator = path.find_last_of("\\/");
  // A path without a separator is taken whole.
  return path.substr(separator == std::string::npos ? 0 : separator + 1, 259);
}

}  // namespace

void ReportToAgent(int code, const char* format, ...) {
  if (format == nullptr) return;

  std::array<char, 512> message{};
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message.data(), message.size(), format, arguments);
  va_end(arguments);

  std::array<char, 2048> commandLine{};
  std::snprintf(commandLine.data(), commandLine.size(), "%s \"%d\" \"[%s]%s\"", kAgentProgram, code,
                ExecutableBaseName().c_str(), message.data());

  plat::ChildProcess agent;
  // A failed start is dropped silently, so callers cannot tell whether the alarm arrived.
  if (!plat::StartProcess(commandLine.data(), {}, &agent)) return;
  int exitCode = 0;
  // The exit code is required by the call but not used.
  agent.Wait(kAgentWaitMs, exitCode);
}
