/*
 * Checks how g_CrashReportSettings fills a crash report, builds the reporter's command line and
 * starts the reporter. Fakes take the place of the report, the game application and the actor; the
 * settings find the last two through the shared pointers in g, which AttachGame sets and TearDown
 * clears. Command lines are compared as text or split again with plat::SplitCommandLine, which
 * shows whether the summary stayed one argument. The last test starts a real Report.dll and
 * compares the record it writes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "diag/CrashReportSettings.h"
#include "host/Global.h"
#include "interfaces/Actor.h"
#include "interfaces/GameApp.h"
#include "platform/Environment.h"
#include "platform/Modules.h"
#include "platform/Processes.h"
#include "tests/diag/CrashTestSupport.h"
#include "tests/support/TestDirectory.h"

namespace {

namespace fs = std::filesystem;

// A report with a single entry: index 0 gives the code and number set by the test, other indexes
// give zeros. GetText hands out the buffer itself, because the settings lower the text in place
// and tests look at it afterwards.
class FakeReport final : public ICrashReport {
 public:
  void SetLogFileName(const char* fileName) override { logFileName = fileName; }
  void SetDumpFileName(const char* fileName) override { dumpFileName = fileName; }
  std::uint32_t GetCode(int index) override { return index == 0 ? code : 0; }
  char* GetText(int) override { return text.data(); }
  void AddInfo(const char* line) override { info.emplace_back(line); }
  void GetRecord(int index, CrashReportRecord* record) override {
    *record = CrashReportRecord{};
    if (index == 0) record->number = number;
  }

  void SetText(const std::string& value) {
    // std::string::copy writes no ending zero, so the fill supplies it and also removes the rest
    // of a longer earlier text. At most 511 of the 512 bytes are copied, which keeps the last one
    // zero.
    text.fill('\0');
    value.copy(text.data(), text.size() - 1);
  }

  std::string logFileName;
  std::string dumpFileName;
  std::uint32_t code = 0;
  std::uint16_t number = 0;
  std::array<char, 512> text{};
  std::vector<std::string> info;
};

// The game application as far as the settings use it: command 1113 copies its server name.
class FakeGameApp final : public CGameAppBase {
 public:
  int OnCommand(int command, std::intptr_t data, std::intptr_t) override {
    // The data argument carries the address of the caller's buffer. At most 255 bytes are written
    // and no ending zero, so the caller must pass a zeroed buffer with room for one more byte.
    if (command == 1113) serverName.copy(reinterpret_cast<char*>(data), 255);
    return -1;
  }
  std::string serverName;
};

class FakeActor final : public IActor {
 public:
  IActorFocus* QueryScreenPoint(int, int, MapPoint*) override { return nullptr; }
  const char* GetActorText() override { return text.c_str(); }
  std::string text;
};

class CrashReportSettingsTest : public ::testing::Test {
 protected:
  // The global g outlives the fixture, whose game_ and actor_ it points to; left set, the pointers
  // would dangle in the next test, and tests that expect no game would find one.
  void TearDown() override {
    g.m_pGameApp = nullptr;
    g.m_pActor = nullptr;
  }

  void AttachGame(const std::string& serverName, const std::string& actorText) {
    game_.serverName = serverName;
    actor_.text = actorText;
    g.m_pGameApp = &game_;
    g.m_pActor = &actor_;
  }

  static std::string ExecutableName() {
    return fs::path(plat::ExecutablePath()).filename().string();
  }

  FakeReport report_;
  FakeGameApp game_;
  FakeActor actor_;
};

TEST_F(CrashReportSettingsTest, ReportFilesAreTheErrorLogAndTheDump) {
  g_CrashReportSettings.SetReportFiles(&report_);
  EXPECT_EQ(report_.logFileName, "Errorlog.txt");
  EXPECT_EQ(report_.dumpFileName, "Report.dmp");
  // A null report has to be accepted; there is nothing to compare, the call just has to return.
  g_CrashReportSettings.SetReportFiles(nullptr);
}

TEST_F(CrashReportSettingsTest, InfoIsTheServerNameAndTheActorTextWhenThereAreAGameAndAnActor) {
  // Nothing is attached yet, so no line may be added, not even an empty one.
  g_CrashReportSettings.AddReportInfo(&report_, 0);
  EXPECT_TRUE(report_.info.empty());

  AttachGame("公测区 公测世界", "Hero(7)");
  g_CrashReportSettings.AddReportInfo(&report_, 0);
  EXPECT_EQ(report_.info, (std::vector<std::string>{"公测区 公测世界", "Hero(7)"}));
}

TEST_F(CrashReportSettingsTest, SummaryLowerCasesTheTextInPlaceAndPrintsRecordAndCode) {
  report_.SetText("VelmoraGame.EXE");
  report_.number = 7;
  report_.code = 255;
  // The number is padded to four decimal digits and the code to eight hexadecimal ones: 7 gives
  // 0007 and 255 gives 000000ff. Without a game the summary ends right after the code.
  EXPECT_EQ(g_CrashReportSettings.ReporterCommandLine(&report_, 0),
            "Report.dll  \"" + ExecutableName() + "\" \"velmoragame.exe 0007 000000ff\"");
  EXPECT_STREQ(report_.text.data(), "velmoragame.exe");

  AttachGame("公测区 公测世界", "Hero(7)");
  // The width of four is a minimum, so the largest 16-bit number keeps its five digits. The
  // actor's "Hero" also keeps its capital: lowering touches the report's text alone.
  report_.number = 65535;
  report_.code = 0xDEADBEEF;
  EXPECT_EQ(g_CrashReportSettings.ReporterCommandLine(&report_, 0),
            "Report.dll  \"" + ExecutableName() +
                "\" \"velmoragame.exe 65535 deadbeef 公测区 公测世界 Hero(7)\"");
}

TEST_F(CrashReportSettingsTest, ChineseTextKeepsItsBytesWhileLettersAroundItAreLowered) {
  // The second byte of "癒" is 'K'; lowering it would make another character.
  report_.SetText("ABC癒DEF");
  // The result is not needed, as the change happens in the report's buffer. DEF after the two-byte
  // character shows that lowering goes on in step behind it.
  g_CrashReportSettings.ReporterCommandLine(&report_, 0);
  EXPECT_STREQ(report_.text.data(), "abc癒def");
}

TEST_F(CrashReportSettingsTest, QuotesBackslashesAndBlanksInTextsStayInsideTheSummaryArgument) {
  struct Case {
    const char* text;
    const char* serverName;
    const char* actor;
  };
  // The second row would close the argument and add a "-q" word if its quotes were not escaped,
  // and its final backslash stands right before the closing quote. In the third, the empty server
  // name still leaves its separator, so the summary ends in four blanks.
  const Case cases[] = {
      {"mod \"x\" y", "东 \"一\" 区 世界\\", "a\\\"b"},
      {"trailing\\", "\" -q 1 \"", "\\\\\"\\"},
      {"tab\there", "", "  "},
  };
  for (const Case& c : cases) {
    report_.SetText(c.text);
    report_.number = 11;
    report_.code = 0x1234;
    AttachGame(c.serverName, c.actor);
    const std::string line = g_CrashReportSettings.ReporterCommandLine(&report_, 0);
    // The text is read after the call, so it is compared in its lowered form.
    const std::string summary =
        std::string(report_.text.data()) + " 0011 00001234 " + c.serverName + " " + c.actor;
    const std::vector<std::string> expected = {"Report.dll", ExecutableName(), summary};
    EXPECT_EQ(plat::SplitCommandLine(line), expected) << line;
  }
}

TEST_F(CrashReportSettingsTest, SummaryIsCutAt255Characters) {
  // 300 characters fit the fake's 512-byte buffer, so the cut is made in the summary. The number,
  // code, server name and actor all fall behind the 255th character and vanish; the quotes around
  // the argument do not count.
  report_.SetText(std::string(300, 'x'));
  AttachGame("region world", "actor");
  const std::vector<std::string> words =
      plat::SplitCommandLine(g_CrashReportSettings.ReporterCommandLine(&report_, 0));
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[2], std::string(255, 'x'));
}

TEST_F(CrashReportSettingsTest, StartReporterStartsReportDllWithTheCommandLine) {
  velmora::test::TestDirectory directory(true);
  {
    // Windows also looks along the search path, which names the install tree when the tests
    // run under Wine.
    const std::optional<std::string> path = plat::GetEnvironment("PATH");
    // This must come before Report.dll is put into the directory below, and the search path is put
    // back at once because later steps and tests share the environment.
    plat::SetEnvironment("PATH", nullptr);
    EXPECT_EQ(g_CrashReportSettings.StartReporter(&report_, 0), 0) << "no Report.dll here";
    plat::SetEnvironment("PATH", path ? path->c_str() : nullptr);
  }
  EXPECT_EQ(g_CrashReportSettings.StartReporter(nullptr, 0), 0);

  // The reporter needs the platform library: on Linux its run path ($ORIGIN) finds it, and a
  // link keeps that pointing at the install tree; on Windows the search path finds it.
#ifdef _WIN32
  fs::copy_file(fs::path(VELMORA_BIN_DIR) / "Report.dll", directory / "Report.dll");
#else
  fs::create_symlink(fs::path(VELMORA_BIN_DIR) / "Report.dll", directory / "Report.dll");
#endif
  report_.SetText("Crash \"Here\"");
  report_.number = 11;
  report_.code = 0x42;
  AttachGame("公测区 公测世界", "Hero 7");
  EXPECT_EQ(g_CrashReportSettings.StartReporter(&report_, 0), 1);
  // The reporter is a process of its own, so its record may appear some time after StartReporter
  // has returned 1.
  const std::string record = velmora::test::WaitForLines(directory / "ReportCommandLines.txt");
  ASSERT_FALSE(record.empty());
  const std::vector<std::string> expected = {"Report.dll", ExecutableName(),
                                             "crash \"here\" 0011 00000042 公测区 公测世界 Hero 7"};
  // The final newline is taken off so that it cannot become part of the last word.
  EXPECT_EQ(plat::SplitCommandLine(record.substr(0, record.size() - 1)), expected);
}

}  // namespace
