// A long session under the development game server at a high rate, with a map change every
// few seconds: the client stays up, its resident memory levels off after the start, every
// map it was sent shows in its trace, and it ends normally.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Processes.h"
#include "tests/e2e/mapchange/MapChangeRun.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestDirectory.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using mapchange_e2e::Count;
using mapchange_e2e::Events;
using velmora::test::ReadFileBytes;

// Ten minutes unless VELMORA_SOAK_SECONDS says otherwise.
int SessionSeconds() {
  const char* const text = std::getenv("VELMORA_SOAK_SECONDS");
  const int seconds = text != nullptr ? std::atoi(text) : 0;
  return seconds > 0 ? seconds : 600;
}

// What the server sends: a main action every 5 ms (with chat lines and count-fee messages
// among them), a map change every 5 s.
constexpr int kActionIntervalMs = 5;
constexpr int kMapChangeEveryMs = 5000;
constexpr int kSampleMs = 1000;
// How long the client may take to end after its quit time.
constexpr int kEndMs = 60000;
// Resident memory may still move this much once it has levelled off: the allocator's caches
// and the two maps' pictures in turn.
constexpr long kToleranceKb = 4096;

// The resident memory of a process in kB; 0 when it cannot be read.
long ResidentKb(int processId) {
  std::ifstream status("/proc/" + std::to_string(processId) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

struct Sample {
  long long ms;  // since the client started
  long kb;
};

// The largest sample in [fromMs, toMs).
long PeakKb(const std::vector<Sample>& samples, long long fromMs, long long toMs) {
  long peak = 0;
  for (const Sample& sample : samples) {
    if (sample.ms >= fromMs && sample.ms < toMs) peak = std::max(peak, sample.kb);
  }
  return peak;
}

std::string Describe(const std::vector<Sample>& samples) {
  std::ostringstream text;
  text << "resident memory (s: kB):";
  for (std::size_t i = 0; i < samples.size(); i += 10) {
    text << " " << samples[i].ms / 1000 << ": " << samples[i].kb;
  }
  return text.str();
}

TEST(SoakTest, ABusySessionKeepsTheClientUpItsMemoryLevelAndItsTraceWhole) {
  const int seconds = SessionSeconds();
  const long long sessionMs = seconds * 1000LL;
  // The first minute of ten (at most a quarter of a shorter session) is the warm-up.
  const long long warmUpMs = std::min<long long>(60000, sessionMs / 4);

  velmora::test::TestDirectory tree;
  velmora::test::CopyInstallTree(tree.Path());
  fs::remove_all(tree.Path() / "Log");
  mapchange_e2e::DevServer server(
      tree.Path(), {"--action-interval-ms", std::to_string(kActionIntervalMs),
                    "--announce-after-ms", std::to_string(kMapChangeEveryMs),
                    "--announce-every-ms", std::to_string(kMapChangeEveryMs),
                    "--accept-timeout-ms", "120000"});
  ASSERT_NE(server.Port(), 0) << server.Log();
  std::ofstream(tree.Path() / "config.ini", std::ios::trunc)
      << "[Option]\nClientType=1\nDebug=0\nBossKey=0\nIsMicro=0\n"
      << "GameServer=127.0.0.1\nGamePort=" << server.Port() << "\n";

  const std::string outputPath = velmora::test::FreshOutputPath();
  const std::string workingDirectory = tree.PathText();
  plat::StartOptions options;
  options.workingDirectory = workingDirectory.c_str();
  options.outputFile = outputPath.c_str();
  options.environment = {{"VELMORA_HEADLESS", "1"},
                         {"VELMORA_QUIT_AFTER_MS", std::to_string(sessionMs)}};
  plat::ChildProcess game;
  const Clock::time_point start = Clock::now();
  ASSERT_TRUE(plat::StartProcess(
      plat::JoinCommandLine({(tree.Path() / "VelmoraGame.exe").string(), "-q", "123"}).c_str(),
      options, &game));

  std::vector<Sample> samples;
  const auto elapsedMs = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  };
  int exitCode = -1;
  bool ended = false;
  while (!(ended = game.Wait(kSampleMs, exitCode)) && elapsedMs() < sessionMs + kEndMs) {
    samples.push_back({elapsedMs(), ResidentKb(game.ProcessId())});
  }
  const long long endedMs = elapsedMs();
  if (!ended) {
    game.Terminate();
    game.Wait(-1, exitCode);
  }
  const std::string output = ReadFileBytes(outputPath);
  std::error_code ignored;
  fs::remove(outputPath, ignored);
  const std::optional<int> serverExit = server.Wait(20000);
  const std::string log = server.Log();
  const std::string trace = ReadFileBytes(tree.Path() / "Log" / "trace.txt");

  // Up the whole session, then the normal end through its quit.
  ASSERT_TRUE(ended) << "the client did not end after its quit time\n" << output;
  EXPECT_EQ(exitCode, 0) << "128 + n: ended by signal n\n" << output;
  EXPECT_GE(endedMs, sessionMs) << "the client ended before its quit time\n"
                                << output << Events(log);
  EXPECT_EQ(output.find("messagebox:"), std::string::npos) << output;
  EXPECT_EQ(serverExit, 0) << Events(log);

  // The changes kept coming all session long, each answered as announced, and every map
  // the client was sent is in its trace; a change sent as it quit may be left unloaded.
  const std::size_t changes = Count(log, "send 5/4 change-map");
  const std::size_t loads = Count(trace, mapchange_e2e::Utf8(u8"载入地图耗时"));
  EXPECT_GE(changes, static_cast<std::size_t>(sessionMs / kMapChangeEveryMs / 2)) << Events(log);
  EXPECT_EQ(Count(log, "map-ready matches") + 1, changes) << Events(log);
  EXPECT_LE(loads, changes) << Events(log) << trace;
  EXPECT_GE(loads + 1, changes) << Events(log) << trace;
  EXPECT_GE(Count(log, "send 5/5 main-action"), changes * 100) << Events(log);

  // Resident memory: whatever it reaches in the warm-up's next stretch, it stays there.
  ASSERT_FALSE(samples.empty());
  const long plateauKb = PeakKb(samples, warmUpMs, 2 * warmUpMs);
  const long laterKb = PeakKb(samples, 2 * warmUpMs, sessionMs + kEndMs);
  ASSERT_GT(plateauKb, 0) << Describe(samples);
  EXPECT_LE(laterKb, plateauKb + kToleranceKb) << Describe(samples);
  std::cout << Describe(samples) << "\n"
            << changes << " map changes, " << Count(log, "send 5/5 main-action")
            << " main actions, peak after the warm-up " << plateauKb << " kB, later "
            << laterKb << " kB\n";
}

}  // namespace
