// The running game crashed from outside by a real fault: the crash-dump component leaves
// Report.dmp and Errorlog.txt, the settings start the reporter with the crash summary, and a
// debugger opens the dump.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/Processes.h"
#include "tests/diag/CrashTestSupport.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestDirectory.h"

namespace {

namespace fs = std::filesystem;
using velmora::test::ReadFileBytes;

// Region and world texts that a carelessly built command line would split into more words.
constexpr const char* kRegion = "东 \"一\" 区";
constexpr const char* kWorld = "世界\\";
#if defined(_WIN32)
// An access violation: the process ends with its code.
constexpr std::uint32_t kFaultCode = 0xC0000005;
constexpr int kFaultExitCode = static_cast<int>(kFaultCode);
constexpr const char* kFaultLine = "Signal: 3221225477 AccessViolation\r\n";
constexpr const char* kStopReason = "stop reason = Exception 0xc0000005";
#else
constexpr std::uint32_t kFaultCode = SIGSEGV;
constexpr int kFaultExitCode = 128 + SIGSEGV;
constexpr const char* kFaultLine = "Signal: 11 SIGSEGV\r\n";
constexpr const char* kStopReason = "stop reason = signal SIGSEGV";
#endif

// The last trace line of InitGame; the server name is passed right after it.
constexpr const char* kLastStartLine = "finish orbitaccount client Create";

class CrashReportRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    velmora::test::CopyInstallTree(tree_.Path());
    // What earlier runs of the install tree left behind is not part of it.
    for (const char* leftover : {"Log", "Report.dmp", "Errorlog.txt", "ReportCommandLines.txt"}) {
      fs::remove_all(tree_ / leftover);
    }
    const std::string settings = ReadFileBytes(tree_ / "config.ini");
    tree_.Write("config.ini", settings + "REGION=" + kRegion + "\r\nWORLD=" + kWorld + "\r\n");
  }

  void TearDown() override {
    std::error_code error;
    fs::remove(output_, error);
  }

  // Starts the game headless; it would quit by itself only after two minutes.
  bool StartGame(plat::ChildProcess& game) const {
    plat::StartOptions options;
    const std::string directory = tree_.PathText();
    options.workingDirectory = directory.c_str();
    options.outputFile = output_.c_str();
    options.environment = {{"VELMORA_HEADLESS", "1"}, {"VELMORA_QUIT_AFTER_MS", "120000"}};
    const std::string commandLine =
        plat::JoinCommandLine({(tree_ / "VelmoraGame.exe").string(), "-q", "123"});
    return plat::StartProcess(commandLine.c_str(), options, &game);
  }

  // Waits until start-up has passed InitGame; false when the game ended or never got there.
  bool WaitUntilStarted(plat::ChildProcess& game) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int exitCode = 0;
    while (ReadFileBytes(tree_ / "Log" / "trace.txt").find(kLastStartLine) == std::string::npos) {
      if (game.Wait(0, exitCode) || std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Let it pass the server name to the application and enter its loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return true;
  }

  velmora::test::TestDirectory tree_;
  std::string output_ = velmora::test::FreshOutputPath();
};

TEST_F(CrashReportRunTest, FaultLeavesDumpErrorLogAndReporterCommandLine) {
  plat::ChildProcess game;
  ASSERT_TRUE(StartGame(game));
  if (!WaitUntilStarted(game)) {
    game.Terminate();
    FAIL() << "the game did not start: " << ReadFileBytes(output_);
  }
  const std::string fault = velmora::test::FaultProcess(game.ProcessId());
  ASSERT_TRUE(fault.empty()) << fault;
  int exitCode = 0;
  // Writing the dump of every thread takes a while under Wine.
  ASSERT_TRUE(game.Wait(180000, exitCode));
  EXPECT_EQ(exitCode, kFaultExitCode) << ReadFileBytes(output_);

  std::string failure;
  const auto dump = velmora::test::ReadMinidump(tree_ / "Report.dmp", failure);
  ASSERT_TRUE(dump.has_value()) << failure;
  EXPECT_EQ(dump->exceptionCode, kFaultCode);
  EXPECT_NE(dump->exceptionThreadId, 0u);

  const std::string serverName = std::string(kRegion) + " " + kWorld;
  const std::string log = ReadFileBytes(tree_ / "Errorlog.txt");
  EXPECT_NE(log.find(kFaultLine), std::string::npos) << log;
  EXPECT_NE(log.find("Info: " + serverName + "\r\n"), std::string::npos) << log;

  // The reporter got two arguments: the executable's name and the whole summary.
  const std::string record = velmora::test::WaitForLines(tree_ / "ReportCommandLines.txt");
  ASSERT_FALSE(record.empty()) << "the reporter was not started";
  const std::vector<std::string> words =
      plat::SplitCommandLine(record.substr(0, record.size() - 1));
  ASSERT_EQ(words.size(), 3u) << record;
  EXPECT_EQ(words[0], "Report.dll");
  EXPECT_EQ(words[1], "VelmoraGame.exe");
  char number[8];
  std::snprintf(number, sizeof number, " %04d ", static_cast<std::uint16_t>(kFaultCode));
  EXPECT_NE(words[2].find(number), std::string::npos) << words[2];
  EXPECT_NE(words[2].find(" " + serverName), std::string::npos) << words[2];

  const auto report = velmora::test::LldbThreadReport(tree_ / "Report.dmp");
  if (!report) GTEST_SKIP() << "lldb is not installed; the dump was not opened by a debugger";
  // The thread that stopped at the fault is the one the dump names (lldb gives Linux thread
  // ids in decimal, others in hexadecimal).
  const std::size_t stop = report->find(kStopReason);
  ASSERT_NE(stop, std::string::npos) << *report;
  const std::size_t lineStart = report->rfind('\n', stop) + 1;
  const std::string stopLine = report->substr(lineStart, stop - lineStart);
  char decimal[32];
  char hexadecimal[32];
  std::snprintf(decimal, sizeof decimal, "tid = %u,", dump->exceptionThreadId);
  std::snprintf(hexadecimal, sizeof hexadecimal, "tid = 0x%04x,", dump->exceptionThreadId);
  EXPECT_TRUE(stopLine.find(decimal) != std::string::npos ||
              stopLine.find(hexadecimal) != std::string::npos)
      << decimal << "\n" << *report;
}

}  // namespace
