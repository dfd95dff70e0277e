/*
 * Makes a process crash and reads back what the crash left. ReadMinidump loads a dump whole, walks
 * its stream directory and collects a summary, with reads going through the bounds checks of
 * Bytes. LldbThreadReport lets a debugger open such a dump as a second opinion, FaultProcess makes
 * another process fault, and WaitForLines waits for a file that another process writes. Problems
 * come back as values, such as an empty optional or a message, so the calling test decides whether
 * to fail or skip.
 */
#include "tests/diag/CrashTestSupport.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "tests/support/ProgramRun.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/Wine.h"

// After the platform's headers, whose names some of its macros would replace.
#if defined(_WIN32)
#include <windows.h>
#endif

namespace velmora::test {

namespace {

// Holds a whole file and reads from it by file offset. Values are taken in the machine's own byte
// order.
class Bytes {
 public:
  explicit Bytes(std::string content) : m_content(std::move(content)) {}

  template <typename Value>
  bool Read(std::uint64_t offset, Value& value) const {
    // A read past the end is refused and leaves the value unchanged: in 32 bytes, four bytes at 28
    // can be read, at 29 they cannot. The memcpy also copes with unaligned offsets.
    if (offset + sizeof value > m_content.size()) return false;
    std::memcpy(&value, m_content.data() + offset, sizeof value);
    return true;
  }

  bool Contains(std::uint64_t offset, std::uint64_t size) const {
    return offset + size <= m_content.size();
  }

  // A MINIDUMP_STRING as UTF-8 (the tests' paths are ASCII; other units become '?').
  bool ReadString(std::uint32_t rva, std::string& text) const {
    // The length counts bytes, not characters, hence the step of 2: "a.so" has length 8 and gives
    // four units.
    std::uint32_t length = 0;
    if (!Read(rva, length) || !Contains(rva + 4, length)) return false;
    for (std::uint32_t at = 0; at < length; at += 2) {
      std::uint16_t unit = 0;
      Read(rva + 4 + at, unit);
      text += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return true;
  }

 private:
  std::string m_content;
};

constexpr std::uint32_t kThreadListStream = 3;
constexpr std::uint32_t kModuleListStream = 4;
constexpr std::uint32_t kMemoryListStream = 5;
constexpr std::uint32_t kExceptionStream = 6;
constexpr std::uint32_t kSystemInfoStream = 7;
// Places of the stack and instruction pointers inside an x64 thread context, the 1232-byte record
// that the thread list check below insists on.
constexpr std::uint64_t kRspOffset = 0x98;
constexpr std::uint64_t kRipOffset = 0xf8;

}  // namespace

// Stops at the first malformed part and names it in failure. A stream that is absent is no error;
// its fields are just not filled, so tests must check the ones they rely on.
std::optional<MinidumpSummary> ReadMinidump(const std::filesystem::path& path,
                                            std::string& failure) {
  const Bytes file(ReadFileBytes(path));
  std::uint32_t signature = 0;
  std::uint32_t version = 0;
  std::uint32_t directoryRva = 0;
  MinidumpSummary dump;
  // Only the low 16 bits of the version are compared; the high half may hold anything.
  if (!file.Read(0, signature) || signature != 0x504D444D || !file.Read(4, version) ||
      (version & 0xFFFF) != 42899 || !file.Read(8, dump.streamCount) ||
      !file.Read(12, directoryRva)) {
    failure = "no minidump header";
    return std::nullopt;
  }
  for (std::uint32_t index = 0; index < dump.streamCount; ++index) {
    // A directory entry is three 4-byte fields: type, size and place. With the directory at 32,
    // entry 2 starts at 32 + 24 = 56, its size is at 60 and its place at 64. The 64-bit factor
    // keeps a large index from wrapping.
    const std::uint64_t entry = directoryRva + 12ull * index;
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    std::uint32_t rva = 0;
    if (!file.Read(entry, type) || !file.Read(entry + 4, size) || !file.Read(entry + 8, rva) ||
        !file.Contains(rva, size)) {
      failure = "stream " + std::to_string(index) + " outside the file";
      return std::nullopt;
    }
    bool ok = true;
    if (type == kSystemInfoStream) {
      ok = file.Read(rva, dump.processorArchitecture) && file.Read(rva + 20, dump.platformId);
    } else if (type == kThreadListStream) {
      std::uint32_t contextSize = 0;
      std::uint32_t contextRva = 0;
      std::uint32_t stackSize = 0;
      // Offsets count from the stream's start, where a 4-byte count precedes the entries, and just
      // the first thread is read. The order matters: the context's size and place must be known
      // before the registers are read out of it.
      ok = file.Read(rva, dump.threadCount) && dump.threadCount >= 1 &&
           file.Read(rva + 4, dump.threadId) && file.Read(rva + 28, dump.stackStart) &&
           file.Read(rva + 36, stackSize) && file.Read(rva + 44, contextSize) &&
           file.Read(rva + 48, contextRva) && contextSize == 1232 &&
           file.Read(contextRva + kRspOffset, dump.stackPointer) &&
           file.Read(contextRva + kRipOffset, dump.instructionPointer);
      // Read takes as many bytes as its variable has, so a variable passed to it needs the width
      // the field has in the file; here a 32-bit local does that.
      dump.stackSize = stackSize;
    } else if (type == kExceptionStream) {
      ok = file.Read(rva, dump.exceptionThreadId) && file.Read(rva + 8, dump.exceptionCode) &&
           file.Read(rva + 24, dump.exceptionAddress);
    } else if (type == kModuleListStream) {
      std::uint32_t count = 0;
      // The whole table of 108-byte entries must fit before the loop starts, so a wild count is
      // refused at once. The name's place is at 20 in an entry: for module 1 that is rva + 4 + 108
      // + 20 = rva + 132.
      ok = file.Read(rva, count) && file.Contains(rva + 4, 108ull * count);
      for (std::uint32_t module = 0; ok && module < count; ++module) {
        std::uint32_t nameRva = 0;
        std::string name;
        ok = file.Read(rva + 4 + 108ull * module + 20, nameRva) && file.ReadString(nameRva, name);
        dump.modules.push_back(name);
      }
    } else if (type == kMemoryListStream) {
      std::uint32_t count = 0;
      ok = file.Read(rva, count);
      // There is no check of the count beforehand; the loop ends at the first entry or range that
      // does not lie in the file. Range 2 is described at rva + 4 + 32 = rva + 36. The start and
      // size are kept, not the bytes.
      for (std::uint32_t range = 0; ok && range < count; ++range) {
        std::uint64_t start = 0;
        std::uint32_t size = 0;
        std::uint32_t dataRva = 0;
        const std::uint64_t at = rva + 4 + 16ull * range;
        ok = file.Read(at, start) && file.Read(at + 8, size) && file.Read(at + 12, dataRva) &&
             file.Contains(dataRva, size);
        dump.memory.emplace_back(start, size);
      }
    }
    if (!ok) {
      failure = "stream of type " + std::to_string(type) + " is malformed";
      return std::nullopt;
    }
  }
  return dump;
}

// Returns nothing when lldb cannot be found, so that a test can skip; otherwise the output comes
// back as it is, even if lldb failed to open the dump.
std::optional<std::string> LldbThreadReport(const std::filesystem::path& dump) {
  ProgramOptions options;
  // lldb's own Python modules, so that it does not complain about a missing interpreter.
  options.environment.emplace_back("PYTHONPATH", "/usr/lib/llvm-14/lib/python3.11/dist-packages");
  options.timeoutMs = 120000;
  options.workingDirectory = dump.parent_path().string();
  const std::vector<std::string> lldbWords = {"-b", "--core", HostPath(dump), "-o", "thread list",
                                              "-o", "bt"};
  if (!RunningUnderWine()) {
    // A missing lldb is recognised by the text RunProgram gives, so this must follow any change to
    // that wording.
    if (RunProgram({"lldb", "--version"}, {}).output.starts_with("cannot start")) {
      return std::nullopt;
    }
    // The 100 seconds are shorter than the 120 of the options, so a hanging lldb is ended by
    // timeout before RunProgram's own limit is reached.
    std::vector<std::string> words = {"timeout", "100", "lldb"};
    words.insert(words.end(), lldbWords.begin(), lldbWords.end());
    return RunProgram(words, options).output;
  }
  // Under Wine a Linux program is found by its Linux path only, does not write into the
  // Windows program's files, keeps the Linux working directory of the Wine process (which a
  // test may have removed already), and its end is not waited for: a shell changes directory
  // and writes lldb's output into a file that it renames when complete.
  if (!std::filesystem::exists("Z:\\usr\\bin\\lldb")) return std::nullopt;
  const std::filesystem::path output = dump.parent_path() / "lldb-report.txt";
  // The word "sh" becomes $0 and the directory $1; after the shift, "$@" holds just lldb's words,
  // quoted as they came. The semicolon before mv lets the report appear even when lldb fails or is
  // timed out.
  std::vector<std::string> words = {
      "/bin/sh", "-c",
      "cd \"$1\" && shift && /usr/bin/timeout 100 /usr/bin/lldb \"$@\" >lldb-report.part 2>&1;"
      " mv lldb-report.part lldb-report.txt",
      "sh", HostPath(dump.parent_path())};
  words.insert(words.end(), lldbWords.begin(), lldbWords.end());
  RunProgram(words, options);
  // Longer than the shell's 100-second limit, so that the rename can still happen within the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!std::filesystem::exists(output) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return ReadFileBytes(output);
}

// Returns an empty string on success, else the reason. Success means that the fault was sent off,
// not that the process has ended; the caller has to wait for that.
std::string FaultProcess(int processId) {
#if defined(_WIN32)
  const HANDLE process = OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION |
                                         PROCESS_VM_OPERATION | PROCESS_VM_READ |
                                         PROCESS_VM_WRITE,
                                     FALSE, static_cast<DWORD>(processId));
  if (process == nullptr) return "OpenProcess failed: " + std::to_string(GetLastError());
  // The new thread's start address is null, so it faults inside the target process on its first
  // instruction.
  const HANDLE thread = CreateRemoteThread(process, nullptr, 0, nullptr, nullptr, 0, nullptr);
  // Fetched before CloseHandle, which may replace the last error.
  const DWORD error = GetLastError();
  CloseHandle(process);
  if (thread == nullptr) return "CreateRemoteThread failed: " + std::to_string(error);
  CloseHandle(thread);
  return {};
#else
  const auto kill = RunProgram({"kill", "-SEGV", std::to_string(processId)}, {});
  return kill.exitCode == 0 ? std::string() : kill.output;
#endif
}

std::string WaitForLines(const std::filesystem::path& path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    const std::string content = ReadFileBytes(path);
    // A content without a final newline may be a half-written line, so it is read again every 20
    // ms. After 30 seconds whatever is there is returned, possibly nothing, which callers must
    // check.
    if ((!content.empty() && content.back() == '\n') ||
        std::chrono::steady_clock::now() > deadline) {
      return content;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace velmora::test
