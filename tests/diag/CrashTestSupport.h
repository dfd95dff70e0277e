#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmora::test {

// What the tests check in a minidump file: the header, the one thread, the exception
// record, the module names and the memory ranges.
struct MinidumpSummary {
  std::uint32_t streamCount = 0;
  std::uint32_t threadCount = 0;
  std::uint32_t threadId = 0;
  std::uint64_t instructionPointer = 0;
  std::uint64_t stackPointer = 0;
  std::uint64_t stackStart = 0;
  std::uint64_t stackSize = 0;
  std::uint32_t exceptionThreadId = 0;
  std::uint32_t exceptionCode = 0;
  std::uint64_t exceptionAddress = 0;
  std::uint16_t processorArchitecture = 0;
  std::uint32_t platformId = 0;
  std::vector<std::string> modules;                             // full paths, UTF-8
  std::vector<std::pair<std::uint64_t, std::uint64_t>> memory;  // start and size
};

// Reads the file; nullopt (with the reason in failure) when it is not a well-formed dump:
// a bad signature or version, or a stream or record outside the file.
std::optional<MinidumpSummary> ReadMinidump(const std::filesystem::path& path,
                                            std::string& failure);

// "thread list" and "bt" of lldb on the dump; nullopt when lldb cannot be run here.
std::optional<std::string> LldbThreadReport(const std::filesystem::path& dump);

// Makes the running process fault as it would by a fault of its own: SIGSEGV on Linux, an
// access violation (a thread of its own started at address 0) on Windows. Empty when done,
// else what failed.
std::string FaultProcess(int processId);

// Waits (up to half a minute) until the file exists and holds a whole line, as a program
// started without waiting leaves it; returns its content, empty when it never came.
std::string WaitForLines(const std::filesystem::path& path);

}  // namespace velmora::test
