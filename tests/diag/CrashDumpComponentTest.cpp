// The crash-dump component catching real faults: each fault happens in a child process (a
// death test of the "fast" style, so that the child shares the test's directory), and the
// test reads what the child left behind.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "interfaces/CrashDump.h"
#include "platform/Modules.h"
#include "tests/diag/CrashTestSupport.h"
#include "tests/support/TestDirectory.h"

namespace {

namespace fs = std::filesystem;
using velmora::test::ReadFileBytes;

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
    library_ = plat::LoadModule((fs::path(VELMORA_BIN_DIR) / "CrashDump.dll").c_str());
    ASSERT_NE(library_, nullptr);
    const auto create =
        reinterpret_cast<CreateCrashDumpFn>(plat::FindExport(library_, "CreateCrashDump"));
    ASSERT_NE(create, nullptr);
    crashDump_ = create();
  }

  void TearDown() override { plat::FreeModule(library_); }

  // The dump is well formed and names the signal, on the thread it shows.
  void ExpectDumpOf(int signalNumber) const {
    std::string failure;
    const auto dump = velmora::test::ReadMinidump(directory_ / "Report.dmp", failure);
    ASSERT_TRUE(dump.has_value()) << failure;
    EXPECT_EQ(dump->exceptionCode, static_cast<std::uint32_t>(signalNumber));
    EXPECT_EQ(dump->exceptionThreadId, dump->threadId);
  }

  velmora::test::TestDirectory directory_{true};
  plat::ModuleHandle library_ = nullptr;
  ICrashDump* crashDump_ = nullptr;
};

TEST_F(CrashDumpComponentTest, SegmentationFaultLeavesDumpErrorLogAndReport) {
  RecordingSettings settings;
  EXPECT_EXIT(
      {
        crashDump_->Install(&settings);
        WriteThroughNull();
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  ExpectDumpOf(SIGSEGV);

  const std::string log = ReadFileBytes(directory_ / "Errorlog.txt");
  EXPECT_NE(log.find("Signal: 11 SIGSEGV\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Fault address: 0x0000000000000000\r\n"), std::string::npos) << log;
  const std::string program = fs::path(plat::ExecutablePath()).filename().string();
  EXPECT_NE(log.find("(" + program + "+0x"), std::string::npos) << log;
  EXPECT_NE(log.find("Info: 公测区 公测世界\r\nInfo: Hero(7)\r\n"), std::string::npos) << log;

  // The fault's entry: the module of the faulting code, the signal, the offset in it.
  const std::string entry = ReadFileBytes(directory_ / "settings.txt");
  EXPECT_TRUE(entry.starts_with(program + " 11 ")) << entry;
  EXPECT_TRUE(entry.ends_with(" started\n")) << entry;
}

TEST_F(CrashDumpComponentTest, AbortIsCaughtToo) {
  RecordingSettings settings;
  EXPECT_EXIT(
      {
        crashDump_->Install(&settings);
        std::abort();
      },
      ::testing::KilledBySignal(SIGABRT), "");
  ExpectDumpOf(SIGABRT);
  EXPECT_NE(ReadFileBytes(directory_ / "Errorlog.txt").find("Signal: 6 SIGABRT\r\n"),
            std::string::npos);
}

TEST_F(CrashDumpComponentTest, FaultWhileReportingEndsTheProcessAndKeepsTheDump) {
  FailingSettings settings;
  EXPECT_EXIT(
      {
        crashDump_->Install(&settings);
        WriteThroughNull();
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  ExpectDumpOf(SIGSEGV);
  EXPECT_FALSE(directory_.Exists("Errorlog.txt"));
  EXPECT_FALSE(directory_.Exists("settings.txt"));
}

TEST_F(CrashDumpComponentTest, AfterRemoveFaultsAreNotCaught) {
  RecordingSettings settings;
  EXPECT_EXIT(
      {
        crashDump_->Install(&settings);
        crashDump_->Remove(&settings);
        WriteThroughNull();
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  EXPECT_FALSE(directory_.Exists("Report.dmp"));
  EXPECT_FALSE(directory_.Exists("Errorlog.txt"));
}

}  // namespace
