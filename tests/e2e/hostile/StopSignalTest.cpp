// Requests to end the client from outside: the first one takes the normal way out, a second
// one ends the client at once.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/e2e/mapchange/MapChangeRun.h"
#include "tests/support/TestDirectory.h"

namespace {

namespace fs = std::filesystem;
using mapchange_e2e::BackgroundProgram;
using velmora::test::ReadFileBytes;

// The last line of start-up; the message loop follows.
constexpr const char* kStartedLine = "finish orbitaccount client Create";
constexpr int kPatienceMs = 30000;

// A client of a copy of the install tree, running offline until something ends it.
class StopSignalTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    velmora::test::CopyInstallTree(m_tree.Path());
    fs::remove_all(m_tree.Path() / "Log");
    // The profile report is written only when Log exists at the start.
    fs::create_directories(m_tree.Path() / "Log");
    m_client.emplace(std::vector<std::string>{(m_tree.Path() / "VelmoraGame.exe").string(),
                                              "-q", "123"},
                     m_tree.PathText(),
                     std::vector<std::pair<std::string, std::string>>{
                         {"VELMORA_HEADLESS", "1"}, {"VELMORA_QUIT_AFTER_MS", "600000"}});
    ASSERT_TRUE(mapchange_e2e::WaitUntil(
        [&] { return Trace().find(kStartedLine) != std::string::npos; }, kPatienceMs))
        << m_client->Output();
  }

  std::string Trace() const { return ReadFileBytes(m_tree.Path() / "Log" / "trace.txt"); }
  std::string Profile() const { return ReadFileBytes(m_tree.Path() / "Log" / "Profile.txt"); }

  velmora::test::TestDirectory m_tree;
  std::optional<BackgroundProgram> m_client;
};

TEST_P(StopSignalTest, OneSignalShutsTheClientDownTheNormalWay) {
  ASSERT_EQ(::kill(m_client->ProcessId(), GetParam()), 0);
  EXPECT_EQ(m_client->Wait(kPatienceMs), 0) << m_client->Output();
  const std::string trace = Trace();
  EXPECT_NE(trace.find("Message loop ended (exit code 0): closing the game"), std::string::npos)
      << trace;
  EXPECT_NE(trace.find("Game closed"), std::string::npos) << trace;
  EXPECT_NE(Profile().find("****************************** END ********************************"),
            std::string::npos)
      << Profile();
}

TEST_P(StopSignalTest, ASecondSignalEndsTheClientAtOnce) {
  // Two signals of one kind sent at once may arrive as one: the second is another kind.
  const int second = GetParam() == SIGTERM ? SIGINT : SIGTERM;
  ASSERT_EQ(::kill(m_client->ProcessId(), GetParam()), 0);
  ASSERT_EQ(::kill(m_client->ProcessId(), second), 0);
  // Ended by whichever signal was handled second, as a process that does not catch it.
  const std::optional<int> exitCode = m_client->Wait(kPatienceMs);
  ASSERT_TRUE(exitCode.has_value());
  EXPECT_TRUE(*exitCode == 128 + GetParam() || *exitCode == 128 + second)
      << *exitCode << "\n" << m_client->Output();
  EXPECT_EQ(Trace().find("Game closed"), std::string::npos) << Trace();
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

}  // namespace
