/*
 * Starts the whole game in a private copy of the install tree and judges start-up by its exit
 * status, its captured output and Log/trace.txt. The fixture prepares the copy, a test may take a
 * library out of it, and Run launches the game; only then do Trace and TraceTexts have something
 * to read. One test checks the order of the creation steps, two others tell a failure that ends
 * start-up from one it survives.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/TestDirectory.h"

namespace {

namespace fs = std::filesystem;
using velmora::test::ProgramOptions;
using velmora::test::ProgramResult;
using velmora::test::ReadFileBytes;

// -3 as the process's exit status: the whole code on Windows, its low byte on Linux.
#if defined(_WIN32)
constexpr int kInitGameFailed = -3;
#else
// -3 is 0xFFFFFFFD in 32 bits, and its low byte 0xFD is 256 - 3 = 253.
constexpr int kInitGameFailed = 253;
#endif

// GoogleTest builds a new fixture object for each test, so a library deleted by one test is still
// there for the next.
class ModuleHostRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    velmora::test::CopyInstallTree(tree_.Path());
    // A trace copied along with the tree could satisfy the checks in place of the one this run
    // writes.
    fs::remove_all(tree_.Path() / "Log");
  }

  ProgramResult Run() const {
    ProgramOptions options;
    options.workingDirectory = tree_.PathText();
    options.environment.emplace_back("VELMORA_QUIT_AFTER_MS", "500");
    return velmora::test::RunGame((tree_.Path() / "VelmoraGame.exe").string(), {"-q", "123"},
                                  options);
  }

  std::string Trace() const { return ReadFileBytes(tree_.Path() / "Log" / "trace.txt"); }

  // The text of the trace lines, without their time stamps, in order.
  std::vector<std::string> TraceTexts() const {
    // Cuts the trace at newlines and drops each line's start up to and including the first "] ":
    // "[x] Start a" becomes "Start a". An empty trace gives an empty list.
    std::vector<std::string> texts;
    const std::string trace = Trace();
    std::size_t start = 0;
    while (start < trace.size()) {
      const std::size_t end = trace.find('\n', start);
      // On a last line without a newline, end is npos: substr clamps the count to what is left,
      // and the break below stops the loop before end + 1 wraps to 0.
      const std::string line = trace.substr(start, end - start);
      const std::size_t stamp = line.find("] ");
      texts.push_back(stamp == std::string::npos ? line : line.substr(stamp + 2));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return texts;
  }

  velmora::test::TestDirectory tree_;
};

TEST(InstallTreeTest, HoldsEveryLibraryTheHostLoads) {
  const std::vector<const char*> libraries = {
      "Axis.dll", "ResourceManager.dll", "Event.dll", "ScriptUpdate.dll", "BasicSys.dll",
      "SkillClient.dll", "ColdTime.dll", "MMSystem.dll", "PKClient.dll", "StatusClient.dll",
      "EffectClient.dll", "WorkSkillClient.dll", "KeywordFilter.dll", "ThingClient.dll",
      "MedicineClient.dll", "Canvas.dll", "MapView.dll", "FileSystem.dll", "GameModule.dll",
      "ChatClient.dll", "InteractClient.dll", "FriendClient.dll", "ContainerClient.dll",
      "TeamClient.dll", "TradeClient.dll", "Controller.dll", "ClanClient.dll",
      "OrbitAccountClient.dll", "Trace.dll", "CrashDump.dll", "WndSys.dll", "IIPS/iips.dll",
      "MarloProxy.dll", "iigw_client_api.dll"};
  for (const char* library : libraries) {
    // EXPECT lets the loop go on, so one run names every absent library.
    EXPECT_TRUE(fs::is_regular_file(fs::path(VELMORA_BIN_DIR) / library)) << library;
  }
}

TEST_F(ModuleHostRunTest, StartUpCreatesTheModulesInOrderWithTheSystemReportAfterG) {
  const ProgramResult result = Run();
  ASSERT_EQ(result.exitCode, 0) << result.output;
  // Compared as whole strings, so spelling and letter case must match the trace exactly, as in
  // "finish orbitaccount client Create" with its small f.
  const std::vector<std::string> expected = {
      "Start m_TimerAxisHelper.Create", "Finish m_TimerAxisHelper.Create",
      "Start m_ResMgrHelper.Create", "Finish m_ResMgrHelper.Create",
      "Start ScriptUpdateManagerHelper.Create", "Finish ScriptUpdateManagerHelper.Create",
      "Start m_EventServerHelper.Create", "Finish EventServerHelper.Create",
      "Start m_SkillHelper.Create", "Finish g_SkillHelper.Create",
      "Start load all script", "Finish load all script",
      "Start item factory Create", "Finish item factory Create",
      "Start thing factory Create", "Finish thing factory Create",
      "Start Cold Timer system Create", "Finish Cold Timer system Create",
      "Start sound system Create", "Finish sound system Create",
      "Start pk system Create", "Finish pk system Create",
      "Start state system Create", "Finish state system Create",
      "Start effect factory Create", "Finish effect factory Create",
      "Start medicine client Create", "Finish medicine client Create",
      "Start work skill system Create", "Finish work skill system Create",
      "Start keyword filter Create", "Finish keyword filter Create",
      "******BEGIN TRACE SYSTEM INFO******", "******END TRACE SYSTEM INFO******",
      "Start game module Create", "Finish game module Create",
      "Start chat module Create", "Finish chat module Create",
      "Start firend system Create", "Finish firend system Create",
      "Start team module Create", "Finish team module Create",
      "Start Interact Client Create", "Finish Interact Client Create",
      "Start Container Client Create", "Finish Container Client Create",
      "Start npc client system Create", "Finish npc client system Create",
      "Start clan client Create",
      "Start orbitaccount client Create", "finish orbitaccount client Create"};
  // The creation lines appear in this order, the system report right after g's.
  const std::vector<std::string> texts = TraceTexts();
  auto position = texts.begin();
  for (const std::string& line : expected) {
    // The search resumes at the previous hit, so a line that occurs only earlier counts as
    // missing, while other lines in between are skipped. The entries all differ, so no trace line
    // can match two of them.
    position = std::find(position, texts.end(), line);
    ASSERT_NE(position, texts.end()) << "missing or out of order: " << line << "\n" << Trace();
  }
}

TEST_F(ModuleHostRunTest, AMissingThingFactoryStopsStartUpWithItsBox) {
  fs::remove(tree_.Path() / "ThingClient.dll");
  const ProgramResult result = Run();
  EXPECT_EQ(result.exitCode, kInitGameFailed) << result.output;
  // One search string for both lines: the load message must be followed directly by its box.
  EXPECT_NE(result.output.find("Can not load ThingClient.dll\r\n"
                               "messagebox: ERROR!! ThingClassFactory Create()! | "
                               "Can not load ThingClient.dll\n"),
            std::string::npos)
      << result.output;
  // The two spaces after the colon come from an empty caption.
  EXPECT_NE(result.output.find("messagebox:  | Create thing factory Failed!\n"), std::string::npos);
  EXPECT_NE(result.output.find("messagebox: Warning | g.Create() failed\n"), std::string::npos);
  EXPECT_NE(Trace().find("Error : CGameApp::InitGame() : g.Create() failed"), std::string::npos);
}

TEST_F(ModuleHostRunTest, AMissingSoundModuleIsTheOneFailureStartUpTolerates) {
  fs::remove(tree_.Path() / "MMSystem.dll");
  const ProgramResult result = Run();
  EXPECT_EQ(result.exitCode, 0) << result.output;
  const std::string trace = Trace();
  EXPECT_NE(trace.find("Create sound system Failed!"), std::string::npos);
  // The keyword filter follows the sound system in the creation order, so this line shows that
  // start-up went on past the failure.
  EXPECT_NE(trace.find("Finish keyword filter Create"), std::string::npos);
}

}  // namespace
