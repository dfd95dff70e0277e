// The crash-dump component catching real faults: each fault happens in a child process (a
// death test), which leaves its files in the test's directory, and the test reads them.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "interfaces/CrashDump.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/Modules.h"
#include "tests/diag/CrashTestSupport.h"
#include "tests/support/ModuleLibrary.h"
#include "tests/support/TestDirectory.h"

namespace {

namespace fs = std::filesystem;
using velmora::test::ReadFileBytes;

#if defined(_WIN32)
// Faults are structured exceptions: the process ends with the exception's code, which the
// report and the dump give; an abort ends it with exit code 3.
constexpr std::uint32_t kNullWrite = 0xC0000005;
constexpr char kNullWriteName[] = "AccessViolation";
constexpr std::uint32_t kAbort = 0x40000015;
constexpr char kAbortName[] = "Abort";
const auto kEndedByNullWrite = ::testing::ExitedWithCode(static_cast<int>(kNullWrite));
const auto kEndedByAbort = ::testing::ExitedWithCode(3);
constexpr char kLldbStopReason[] = "stop reason = Exception 0xc0000005";
#else
constexpr std::uint32_t kNullWrite = SIGSEGV;
constexpr char kNullWriteName[] = "SIGSEGV";
constexpr std::uint32_t kAbort = SIGABRT;
constexpr char kAbortName[] = "SIGABRT";
const auto kEndedByNullWrite = ::testing::KilledBySignal(SIGSEGV);
const auto kEndedByAbort = ::testing::KilledBySignal(SIGABRT);
constexpr char kLldbStopReason[] = "stop reason = signal SIGSEGV";
#endif

// The directory the child of a death test works in: the parent's test directory. A child of
// the "fast" style shares it anyway; on Windows the child is a new run of the program.
constexpr char kSharedDirectory[] = "VELMORA_CRASH_TEST_DIRECTORY";

void EnterSharedDirectory() {
  plat::SetCurrentDir(plat::GetEnvironment(kSharedDirectory).value_or(".").c_str());
}

std::string SignalLine(std::uint32_t code, const char* name) {
  return "Signal: " + std::to_string(code) + " " + name + "\r\n";
}

// Writes what the component hands to the settings into "settings.txt": the report's entry
// for the reporter's summary, then "started".
class RecordingSettings : public ICrashReportSettings {
 public:
  void SetReportFiles(ICrashReport* report) override {
    report->SetLogFileName("Errorlog.txt");
    report->SetDumpFileName("Report.dmp");
  }
  void AddReportInfo(ICrashReport* report, int) override {
    report->AddInfo("公测区 公测世界");
    report->AddInfo("Hero(7)");
  }
  int StartReporter(ICrashReport* report, int index) override {
    CrashReportRecord record{};
    report->GetRecord(index, &record);
    std::ofstream("settings.txt") << report->GetText(index) << ' ' << record.number << ' '
                                  << std::hex << report->GetCode(index) << " started\n";
    return 1;
  }
};

// Its game code fails again while the report is being made.
class FailingSettings final : public RecordingSettings {
 public:
  [[gnu::no_sanitize("null")]] void AddReportInfo(ICrashReport*, int) override {
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
  }
};

// The fault is the point: a sanitized build must not stop it before it happens.
[[gnu::noinline, gnu::no_sanitize("null")]] void WriteThroughNull() {
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}

class CrashDumpComponentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "fast"); }

  void SetUp() override {
    if (!::testing::internal::InDeathTestChild()) {
      plat::SetEnvironment(kSharedDirectory, directory_.PathText().c_str());
    }
    ASSERT_TRUE(library_.IsLoaded());
    const auto create = library_.Export<CreateCrashDumpFn>("CreateCrashDump");
    ASSERT_NE(create, nullptr);
    crashDump_ = create();
  }

  // The dump is well formed and names the signal, on the thread it shows.
  void ExpectDumpOf(std::uint32_t code) const {
    std::string failure;
    const auto dump = velmora::test::ReadMinidump(directory_ / "Report.dmp", failure);
    ASSERT_TRUE(dump.has_value()) << failure;
    EXPECT_EQ(dump->exceptionCode, code);
    EXPECT_EQ(dump->exceptionThreadId, dump->threadId);
  }

  velmora::test::TestDirectory directory_{true};
  velmora::test::ModuleLibrary library_{"CrashDump.dll"};
  ICrashDump* crashDump_ = nullptr;
};

TEST_F(CrashDumpComponentTest, SegmentationFaultLeavesDumpErrorLogAndReport) {
  RecordingSettings settings;
  EXPECT_EXIT(
      {
        EnterSharedDirectory();
        crashDump_->Install(&settings);
        WriteThroughNull();
      },
      kEndedByNullWrite, "");
  ExpectDumpOf(kNullWrite);

  const std::string log = ReadFileBytes(directory_ / "Errorlog.txt");
  EXPECT_NE(log.find(SignalLine(kNullWrite, kNullWriteName)), std::string::npos) << log;
  EXPECT_NE(log.find("Fault address: 0x0000000000000000\r\n"), std::string::npos) << log;
  const std::string program = fs::path(plat::ExecutablePath()).filename().string();
  EXPECT_NE(log.find("(" + program + "+0x"), std::string::npos) << log;
  EXPECT_NE(log.find("Info: 公测区 公测世界\r\nInfo: Hero(7)\r\n"), std::string::npos) << log;

  // The fault's entry: the module of the faulting code, the signal, the offset in it.
  const std::string entry = ReadFileBytes(directory_ / "settings.txt");
  const auto number = static_cast<std::uint16_t>(kNullWrite);
  EXPECT_TRUE(entry.starts_with(program + " " + std::to_string(number) + " ")) << entry;
  EXPECT_TRUE(entry.ends_with(" started\n")) << entry;

  // A debugger opens the dump at the fault.
  const auto report = velmora::test::LldbThreadReport(directory_ / "Report.dmp");
  if (!report) GTEST_SKIP() << "lldb is not installed; the dump was not opened by a debugger";
  EXPECT_NE(report->find(kLldbStopReason), std::string::npos) << *report;
}

TEST_F(CrashDumpComponentTest, AbortIsCaughtToo) {
  RecordingSettings settings;
  EXPECT_EXIT(
      {
        EnterSharedDirectory();
        crashDump_->Install(&settings);
        std::abort();
      },
      kEndedByAbort, "");
  ExpectDumpOf(kAbort);
  EXPECT_NE(ReadFileBytes(directory_ / "Errorlog.txt").find(SignalLine(kAbort, kAbortName)),
            std::string::npos);
}

TEST_F(CrashDumpComponentTest, FaultWhileReportingEndsTheProcessAndKeepsTheDump) {
  FailingSettings settings;
  EXPECT_EXIT(
      {
        EnterSharedDirectory();
        crashDump_->Install(&settings);
        WriteThroughNull();
      },
      kEndedByNullWrite, "");
  ExpectDumpOf(kNullWrite);
  EXPECT_FALSE(directory_.Exists("Errorlog.txt"));
  EXPECT_FALSE(directory_.Exists("settings.txt"));
}

TEST_F(CrashDumpComponentTest, AfterRemoveFaultsAreNotCaught) {
  RecordingSettings settings;
  EXPECT_EXIT(
      {
        EnterSharedDirectory();
        crashDump_->Install(&settings);
        crashDump_->Remove(&settings);
        WriteThroughNull();
      },
      kEndedByNullWrite, "");
  EXPECT_FALSE(directory_.Exists("Report.dmp"));
  EXPECT_FALSE(directory_.Exists("Errorlog.txt"));
}

}  // namespace
