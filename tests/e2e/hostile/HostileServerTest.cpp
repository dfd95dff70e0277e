// The client against a game server that misbehaves (HostileServer.cpp beside this file): it
// keeps answering the quit message, its resident memory stays bounded, and its trace tells
// what happened, once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/e2e/mapchange/MapChangeRun.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestDirectory.h"

namespace {

namespace fs = std::filesystem;
using mapchange_e2e::BackgroundProgram;
using mapchange_e2e::Count;
using mapchange_e2e::WaitUntil;
using velmora::test::ReadFileBytes;

// How long the client runs before its scripted quit, and how long it may take beyond that.
constexpr int kRunMs = 12000;
constexpr int kShutDownMs = 20000;
// Far above what the client needs (about 60 MB) and far below what the attacks cost a
// client without limits (gigabytes within seconds).
constexpr std::uint64_t kResidentLimitBytes = 150u << 20;

// The process's resident size, 0 once it cannot be read.
std::uint64_t ResidentBytes(int processId) {
  std::ifstream statm("/proc/" + std::to_string(processId) + "/statm");
  std::uint64_t pages = 0;
  std::uint64_t resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

struct ClientRun {
  std::optional<int> exitCode;  // none: still running after its quit time
  std::uint64_t peakResidentBytes = 0;
  std::string output;
  std::string trace;
};

// A copy of the install tree whose client plays against the hostile server in one mode.
class HostileServerTest : public ::testing::Test {
 protected:
  ClientRun Play(const std::string& mode, const std::string& moreSettings = "") {
    velmora::test::CopyInstallTree(m_tree.Path());
    fs::remove_all(m_tree.Path() / "Log");
    const fs::path portFile = m_tree.Path() / "hostile.port";
    BackgroundProgram server({HOSTILE_SERVER, "--mode", mode, "--port-file", portFile.string(),
                              "--seconds", "15"},
                             m_tree.PathText());
    std::uint16_t port = 0;
    WaitUntil(
        [&] {
          const std::string text = ReadFileBytes(portFile);
          return std::from_chars(text.data(), text.data() + text.size(), port).ec == std::errc();
        },
        20000);
    EXPECT_NE(port, 0) << server.Output();
    std::ofstream(m_tree.Path() / "config.ini", std::ios::trunc)
        << "[Option]\nClientType=1\nDebug=0\nBossKey=0\nIsMicro=0\n"
        << "GameServer=127.0.0.1\nGamePort=" << port << "\n"
        << moreSettings;

    ClientRun run;
    BackgroundProgram client({(m_tree.Path() / "VelmoraGame.exe").string(), "-q", "123"},
                             m_tree.PathText(),
                             {{"VELMORA_HEADLESS", "1"},
                              {"VELMORA_QUIT_AFTER_MS", std::to_string(kRunMs)}});
    for (int waited = 0; waited < kRunMs + kShutDownMs && !run.exitCode; waited += 100) {
      run.peakResidentBytes =
          std::max(run.peakResidentBytes, ResidentBytes(client.ProcessId()));
      run.exitCode = client.Wait(100);
    }
    run.output = client.Output();
    run.trace = ReadFileBytes(m_tree.Path() / "Log" / "trace.txt");
    return run;
  }

  velmora::test::TestDirectory m_tree;
};

TEST_F(HostileServerTest, AServerThatStopsReadingIsDroppedAndTheClientStaysResponsive) {
  const ClientRun run = Play("stop-reading", "GameSendTimeout=2000\n");
  ASSERT_EQ(run.exitCode, 0) << "the client did not end at its quit time\n" << run.output;
  EXPECT_LT(run.peakResidentBytes, kResidentLimitBytes);
  EXPECT_EQ(Count(run.trace, "connection to the game server lost"), 1u) << run.trace;
  EXPECT_LE(Count(run.trace, "outgoing queue full"), 1u) << run.trace;
}

TEST_F(HostileServerTest, AFloodAfterAFailedMapChangeIsDroppedNotKept) {
  const ClientRun run = Play("failed-change");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("messagebox: ERROR! | LoadMap() failed"), std::string::npos)
      << run.output;
  EXPECT_LT(run.peakResidentBytes, kResidentLimitBytes);
  EXPECT_LE(Count(run.trace, "incoming queue full"), 1u) << run.trace;
}

TEST_F(HostileServerTest, NewThingsAtFullRateStopAtTheLimitWithALineASecondAtMost) {
  const ClientRun run = Play("thing-flood", "MaxThings=2000\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_LT(run.peakResidentBytes, kResidentLimitBytes);
  const std::size_t refusals = Count(run.trace, "thing table full");
  EXPECT_GE(refusals, 1u) << run.trace;
  EXPECT_LE(refusals, static_cast<std::size_t>(kRunMs / 1000 + 1)) << run.trace;
}

TEST_F(HostileServerTest, AChangeToXIntMaxIsRefusedWithATraceLine) {
  const ClientRun run = Play("change-map-max");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Count(run.trace, "x = 2147483647, y = 784 out of range, map change refused"), 1u)
      << run.trace;
  EXPECT_EQ(run.output.find("messagebox:"), std::string::npos) << run.output;
}

}  // namespace
