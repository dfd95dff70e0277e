/*
 * Tests dumps written from a captured context under an event name and a dump forced by name. The
 * fixture gives each test its own directory, and the tests list it or its log subdirectory to see
 * which files appeared. The early tests look only at return values and file names. The last one
 * parses the forced dump, checks its fields against one another, and then reads the same file
 * through lldb where that can be run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "diag/MiniDump.h"
#include "platform/CrashDump.h"
#include "platform/Modules.h"
#include "tests/diag/CrashTestSupport.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/Wine.h"

namespace {

namespace fs = std::filesystem;

#if defined(_WIN32)
// A forced dump reports an access violation by the system's code.
constexpr std::uint32_t kForcedFaultCode = 0xC0000005;
constexpr char kLldbStopReason[] = "stop reason = Exception 0xc0000005";
#else
constexpr std::uint32_t kForcedFaultCode = SIGSEGV;
constexpr char kLldbStopReason[] = "stop reason = signal SIGSEGV";
#endif

// The files directly in a directory of the test directory.
std::vector<std::string> FilesIn(const fs::path& directory) {
  std::vector<std::string> names;
  std::error_code error;
  // With the error_code overload a directory that cannot be opened gives an empty list instead of
  // an exception. The order of entries is unspecified, so a caller that indexes the result sorts
  // it first.
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

class MiniDumpTest : public ::testing::Test {
 protected:
  // The dump functions take no path, so the tests count on the output landing under this
  // directory.
  velmora::test::TestDirectory directory_{true};
};

TEST_F(MiniDumpTest, WithoutFaultInformationNothingIsWritten) {
  // The result is 1 here just as after a written dump, so only the empty directory tells the two
  // apart.
  EXPECT_EQ(WriteMiniDump(nullptr, "Event"), 1);
  EXPECT_TRUE(FilesIn(directory_.Path()).empty());
}

TEST_F(MiniDumpTest, DumpIsNamedAfterTheEventAndTheTickCountUnknownForNoName) {
  plat::CrashContext context;
  plat::CaptureCrashContext(context);
  EXPECT_EQ(WriteMiniDump(&context, nullptr), 1);
  EXPECT_EQ(WriteMiniDump(&context, "Event"), 1);
  std::vector<std::string> names = FilesIn(directory_ / "log");
  // Sorting puts "Event" before "Unknown". The differing prefixes also keep the two files apart
  // when both calls fall on the same tick.
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_TRUE(std::regex_match(names[0], std::regex("Event_[0-9]+\\.dmp"))) << names[0];
  EXPECT_TRUE(std::regex_match(names[1], std::regex("Unknown_[0-9]+\\.dmp"))) << names[1];
}

TEST_F(MiniDumpTest, AnExistingLogDirectoryIsUsedWhateverItsCase) {
  fs::create_directory(directory_ / "Log");
  plat::CrashContext context;
  plat::CaptureCrashContext(context);
  EXPECT_EQ(WriteMiniDump(&context, "Event"), 1);
  EXPECT_EQ(FilesIn(directory_ / "Log").size(), 1u);
  // On a case-sensitive file system a second directory named "log" would show up in this listing.
  EXPECT_EQ(FilesIn(directory_.Path()), std::vector<std::string>{"Log"});
}

TEST_F(MiniDumpTest, AFileThatCannotBeCreatedStillContinues) {
  // A plain file holds the name, so no directory of that name can be made.
  directory_.Write("log", "a file where the directory should be");
  plat::CrashContext context;
  plat::CaptureCrashContext(context);
  EXPECT_EQ(WriteMiniDump(&context, "Event"), 1);
  EXPECT_EQ(FilesIn(directory_.Path()), std::vector<std::string>{"log"});
}

// The forced dump shows this thread where WriteDumpNamed was called, as an access
// violation, with its stack and the modules of the process.
TEST_F(MiniDumpTest, ForcedDumpHoldsTheThreadItsStackTheModulesAndTheFault) {
  WriteDumpNamed("Forced");
  const std::vector<std::string> names = FilesIn(directory_ / "log");
  // Stops the test here, because front() on an empty vector is undefined.
  ASSERT_EQ(names.size(), 1u);
  const fs::path dump = directory_ / "log" / names.front();

  std::string failure;
  const auto summary = velmora::test::ReadMinidump(dump, failure);
  ASSERT_TRUE(summary.has_value()) << failure;
  EXPECT_EQ(summary->processorArchitecture, 9);  // AMD64
#if defined(_WIN32)
  // The system's dump holds every thread of the process, the faulting one first.
  EXPECT_GE(summary->threadCount, 1u);
#else
  EXPECT_EQ(summary->threadCount, 1u);
#endif
  EXPECT_EQ(summary->exceptionThreadId, summary->threadId);
  EXPECT_EQ(summary->exceptionCode, kForcedFaultCode);
  EXPECT_EQ(summary->exceptionAddress, summary->instructionPointer);
  EXPECT_GE(summary->stackPointer, summary->stackStart);
  // The end is exclusive: a stack of 0x1000 bytes at 0x7000 admits 0x7000 to 0x7FFF, but not
  // 0x8000.
  EXPECT_LT(summary->stackPointer, summary->stackStart + summary->stackSize);
  EXPECT_NE(std::find(summary->memory.begin(), summary->memory.end(),
                      std::make_pair(summary->stackStart, summary->stackSize)),
            summary->memory.end());
  // canonical() resolves symbolic links, so the module list must hold the resolved path of the
  // executable.
  EXPECT_NE(std::find(summary->modules.begin(), summary->modules.end(),
                      fs::canonical(plat::ExecutablePath()).string()),
            summary->modules.end());

  const auto report = velmora::test::LldbThreadReport(dump);
  if (!report) GTEST_SKIP() << "lldb is not installed; the dump was not opened by a debugger";
  EXPECT_NE(report->find(kLldbStopReason), std::string::npos) << *report;
  // The Linux lldb that opens a dump written under Wine finds no modules at the dump's Windows
  // paths, so it names no functions.
  if (velmora::test::RunningUnderWine()) return;
  EXPECT_NE(report->find("WriteDumpNamed"), std::string::npos) << *report;
  // TEST_F builds the name of the class holding this body from the test's name, so the caller's
  // frame contains it.
  EXPECT_NE(report->find("ForcedDumpHoldsTheThreadItsStackTheModulesAndTheFault"),
            std::string::npos)
      << *report;
}

}  // namespace
