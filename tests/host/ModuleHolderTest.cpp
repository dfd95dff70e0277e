/*
 * Drives the module holders against small fixture libraries copied under the names of real
 * modules, and checks what each holder reports when creation fails. A table pairs a library and a
 * kind of failure with the exact standard error output and stored error text. Its loop prepares a
 * directory and the fixture mode, then runs the creation. Further tests cover a second Create and
 * repeated Release, using counters read from the loaded fixture.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "holders/ModuleHolders.h"
#include "platform/Environment.h"
#include "platform/LastError.h"
#include "platform/Modules.h"
#include "platform/Text.h"
#include "tests/support/ModuleLibrary.h"
#include "tests/support/TestDirectory.h"

namespace {

namespace fs = std::filesystem;

// The first kind places no library, the second one without exports; the last two place the fixture
// with its mode set to "refuse" or "throw".
enum class Failure { MissingLibrary, MissingExport, Refused, Throwing };

struct Outcome {
  bool created = false;
  std::string lastError;
};

// Copies the error text out before the holder is destroyed on return. A nullptr argument keeps its
// own type here and converts to whatever pointer type the holder's Create takes.
template <typename Holder, typename... Args>
Outcome Attempt(Args... args) {
  Holder holder;
  Outcome outcome;
  outcome.created = holder.Create(args...);
  outcome.lastError = holder.GetLastErrorText();
  return outcome;
}

struct Row {
  const char* library;
  Failure failure;
  // Kept as a function so that the holder is built only after the row's library and mode are in
  // place.
  std::function<Outcome()> create;
  std::string output;     // what reaches standard error: debugger output and message boxes
  std::string lastError;  // the stored text of the holders that keep one
};

// Must match the headless message box line exactly, including the line end, because rows compare
// whole strings.
std::string Box(const std::string& caption, const std::string& text) {
  return "messagebox: " + caption + " | " + text + "\n";
}

// The system's own words for a failure code as the box line shows them: in the program's code
// page (GBK on a Chinese system), as UTF-8, its line end as "\\n" (Wine words them
// differently from Windows).
std::string SystemTextInBox(std::uint32_t code) {
  std::string shown;
  // A line end "\r\n" turns into the two visible characters backslash and n: the carriage return
  // is dropped and the newline spelled out, so the box stays on one line.
  for (const char c : plat::GbkToUtf8(plat::SystemErrorText(code))) {
    if (c == '\n') {
      shown += "\\n";
    } else if (c != '\r') {
      shown += c;
    }
  }
  return shown;
}
// Taken from the running system rather than written out, so the Axis.dll rows hold whatever
// wording or language it uses.
const std::string kModuleNotFound = SystemTextInBox(plat::error::ModNotFound);
const std::string kProcedureNotFound = SystemTextInBox(plat::error::ProcNotFound);

// Runs one creation in a directory that holds what the failure needs under the library's name.
class ModuleHolderTest : public ::testing::Test {
 protected:
  // Headless mode sends message boxes to standard error, where the tests capture them. The
  // environment belongs to the whole process, so the fixture mode is cleared both before and after
  // each test.
  void SetUp() override {
    plat::SetEnvironment("VELMORA_HEADLESS", "1");
    plat::SetEnvironment("VELMORA_FIXTURE_MODE", nullptr);
  }
  void TearDown() override { plat::SetEnvironment("VELMORA_FIXTURE_MODE", nullptr); }

  // Into the current directory, where the holders find libraries after the executable's own.
  static void Place(const char* fixture, const char* library) {
    // Without a copy option an existing target makes copy_file throw, so a library name can be
    // placed only once per directory.
    fs::copy_file(fs::path(HOST_FIXTURE_DIR) / fixture, fs::current_path() / library);
  }

  velmora::test::TestDirectory directory_{/*enter=*/true};
};

TEST_F(ModuleHolderTest, EachFailureIsReportedTheModulesWay) {
  using enum Failure;
  const auto skill = [] { return Attempt<CSkillHolder>(nullptr); };
  const auto script = [] { return Attempt<CScriptUpdateHolder>(nullptr, nullptr); };
  const auto thing = [] { return Attempt<CThingFactoryHolder>(nullptr); };
  const auto axis = [] { return Attempt<CTimerAxisHolder>(); };
  const auto filter = [] { return Attempt<CKeywordFilterHolder>(); };
  const auto clan = [] { return Attempt<CClanHolder>(nullptr); };
  // The game module and canvas rows build their Outcome by hand with an empty error text, as they
  // do not go through Attempt.
  const auto game = [] {
    CGameModuleHolder holder;
    return Outcome{holder.Create(nullptr), ""};
  };
  const auto canvas = [] {
    CCanvasLibrary library;
    ICanvas* created = nullptr;
    return Outcome{library.CreateCanvas(&created, nullptr), ""};
  };
  // The texts are matched to the character, odd spellings included. For SkillClient.dll a refusal
  // and an exception differ only in the final "!", and the ScriptUpdate.dll rows expect silence on
  // standard error with the message stored instead.
  const std::vector<Row> rows = {
      {"SkillClient.dll", MissingLibrary, skill, "Can not load SkillClient.dll\r\n", ""},
      {"SkillClient.dll", MissingExport, skill, "Can not GetProAddress('CreateSkillManager')\r\n", ""},
      {"SkillClient.dll", Refused, skill, "CreateSkillManager() catch error!\r\n", ""},
      {"SkillClient.dll", Throwing, skill, "CreateSkillManager() catch error\r\n", ""},
      {"ScriptUpdate.dll", MissingLibrary, script, "", "Can't load ScriptUpdate.dll"},
      {"ScriptUpdate.dll", MissingExport, script, "",
       "Can't GetProcAddress('CreateScriptUpdateManager')"},
      {"ScriptUpdate.dll", Refused, script, "", "CreateScriptUpdateManager() error!"},
      {"ScriptUpdate.dll", Throwing, script, "", "Unknown Error!"},
      {"ThingClient.dll", MissingLibrary, thing,
       "Can not load ThingClient.dll\r\n" +
           Box("ERROR!! ThingClassFactory Create()!", "Can not load ThingClient.dll"),
       ""},
      {"ThingClient.dll", Refused, thing,
       "CreateClientThingFactory() catch error!\r\n" +
           Box("ERROR!! ThingClassFactory Create()!", "CreateClientThingFactory() catch error!"),
       ""},
      {"Axis.dll", MissingLibrary, axis,
       "Create timer axis catch error\r\n" + Box("ERROR!! load Axis.dll failed", kModuleNotFound),
       ""},
      {"Axis.dll", MissingExport, axis,
       "Create timer axis catch error\r\n" +
           Box("ERROR!! load Axis.dll failed", kProcedureNotFound),
       ""},
      // A null timer axis fails without a word.
      {"Axis.dll", Refused, axis, "", ""},
      {"KeywordFilter.dll", Throwing, filter, "KeywordFilter unknow error!\r\n", ""},
      {"ClanClient.dll", MissingLibrary, clan, "Load ClanClient.dll failed !\r\n", ""},
      {"ClanClient.dll", MissingExport, clan, "Not Find getClanClientInstance !\r\n", ""},
      {"GameModule.dll", Refused, game,
       "CreateGameModule() catch error!\r\n" +
           Box("ERROR!! GameModule Create()!", "CreateGameModule() catch error!"),
       ""},
      {"Canvas.dll", MissingLibrary, canvas, "Can not load Canvas.dll", ""},
      {"Canvas.dll", MissingExport, canvas, "Can not Get CreateICanvas!", ""},
      {"Canvas.dll", Throwing, canvas, "", ""},
  };
  int index = 0;
  for (const Row& row : rows) {
    // Several rows share a library name, so the trace adds the row's position in the table,
    // counted from 0.
    SCOPED_TRACE(std::string(row.library) + " row " + std::to_string(index++));
    // A directory of its own: some libraries are never unloaded once loaded.
    velmora::test::TestDirectory rowDirectory(/*enter=*/true);
    plat::SetEnvironment("VELMORA_FIXTURE_MODE", nullptr);
    switch (row.failure) {
      case MissingLibrary:
        break;
      case MissingExport:
        Place("EmptyModule.dll", row.library);
        break;
      case Refused:
        Place("FixtureModule.dll", row.library);
        plat::SetEnvironment("VELMORA_FIXTURE_MODE", "refuse");
        break;
      case Throwing:
        Place("FixtureModule.dll", row.library);
        plat::SetEnvironment("VELMORA_FIXTURE_MODE", "throw");
        break;
    }
    // Capture covers just the creation, including the destruction of the holder inside it. It ends
    // before the checks, whose own messages therefore stay out of the compared text.
    testing::internal::CaptureStderr();
    const Outcome outcome = row.create();
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(outcome.created);
    EXPECT_EQ(output, row.output);
    EXPECT_EQ(outcome.lastError, row.lastError);
  }
}

TEST_F(ModuleHolderTest, ThrowingThingFactoryShowsTheSystemTextUnderItsOtherCaption) {
  Place("FixtureModule.dll", "ThingClient.dll");
  plat::SetEnvironment("VELMORA_FIXTURE_MODE", "throw");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Attempt<CThingFactoryHolder>(nullptr).created);
  const std::string output = testing::internal::GetCapturedStderr();
  // rfind with position 0 can match only at the start, so this is a prefix check. The system's
  // wording after the bar is left open.
  EXPECT_EQ(output.rfind("CreateClientThingFactory() catch error\r\n"
                         "messagebox: ThingClassFactory Create Error | ",
                         0),
            0u)
      << output;
}

// Reads a counter of the fixture library loaded under the given name.
int FixtureCounter(const char* library, const char* counter) {
  const plat::ModuleHandle module = plat::FindLoadedModule(library);
  // -1 stands for a library that is not loaded or has no such counter, which keeps it apart from a
  // true count of 0.
  if (module == nullptr) return -1;
  const auto read = reinterpret_cast<int (*)()>(plat::FindExport(module, counter));
  return read != nullptr ? read() : -1;
}

// The two holders answer a second Create differently, KeywordFilter with false and Team with true,
// yet in both the export has run just once.
TEST_F(ModuleHolderTest, ASecondCreateFollowsTheModulesFirstStep) {
  Place("FixtureModule.dll", "KeywordFilter.dll");
  CKeywordFilterHolder filter;
  EXPECT_TRUE(filter.Create());
  // The library is loaded already: false, and the export is not called again.
  EXPECT_FALSE(filter.Create());
  EXPECT_EQ(FixtureCounter("KeywordFilter.dll", "FixtureCallCount"), 1);
  // The refused second call leaves the object from the first one in place.
  EXPECT_NE(filter.Get(), nullptr);

  Place("FixtureModule.dll", "TeamClient.dll");
  CTeamHolder team;
  EXPECT_TRUE(team.Create(nullptr));
  EXPECT_TRUE(team.Create(nullptr));
  EXPECT_EQ(FixtureCounter("TeamClient.dll", "FixtureCallCount"), 1);
}

// An empty holder takes Release without effect, and a filled one passes it on to its object a
// single time.
TEST_F(ModuleHolderTest, ReleaseIsSafeToRepeatAndOnAnEmptyHolder) {
  CTeamHolder empty;
  empty.Release();
  empty.Release();
  EXPECT_EQ(empty.Get(), nullptr);

  Place("FixtureModule.dll", "TeamClient.dll");
  CTeamHolder team;
  ASSERT_TRUE(team.Create(nullptr));
  // Keep the library loaded across the release to read its counter.
  const velmora::test::ModuleLibrary keep = velmora::test::ModuleLibrary::At("TeamClient.dll");
  team.Release();
  team.Release();
  EXPECT_EQ(team.Get(), nullptr);
  EXPECT_FALSE(team.IsLoaded());
  // Two calls on the holder but one on the object: the second finds nothing left to release. The
  // counter can still be read because `keep` holds the library; otherwise the answer would be -1.
  EXPECT_EQ(FixtureCounter("TeamClient.dll", "FixtureReleaseCount"), 1);
}

}  // namespace
