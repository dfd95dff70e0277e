// velmora-datacheck on copies of the sample tree with real damage in them: the exact lines and
// exit status, and agreement with the client's own LoadAllScript on the same copy: the same
// verdict, and every line the client traces among the checker's.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Text.h"
#include "tests/diag/TraceTestSupport.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestDirectory.h"

namespace {

using velmora::test::TestDirectory;

// One change to a file under Data/Scp/ of the sample tree. Texts are written here in UTF-8
// and stored in GBK, as the game's files are; raw bytes are stored as they are.
struct Edit {
  enum class Kind { AppendLine, AppendBytes, ReplaceLine, Replace, Remove };
  Kind kind;
  std::string file;
  int line = 0;  // ReplaceLine: from 1
  std::string text;
};

Edit AppendLine(std::string file, std::string text) {
  return {Edit::Kind::AppendLine, std::move(file), 0, std::move(text)};
}
Edit AppendBytes(std::string file, std::string bytes) {
  return {Edit::Kind::AppendBytes, std::move(file), 0, std::move(bytes)};
}
Edit ReplaceLine(std::string file, int line, std::string text) {
  return {Edit::Kind::ReplaceLine, std::move(file), line, std::move(text)};
}
Edit Replace(std::string file, std::string text) {
  return {Edit::Kind::Replace, std::move(file), 0, std::move(text)};
}
Edit Remove(std::string file) { return {Edit::Kind::Remove, std::move(file), 0, {}}; }

// The narrow literals of the tests are GBK, while the checker's output is compared in UTF-8.
// Expected lines with Chinese text are therefore u8 literals, turned into plain strings here.
std::string U8(std::u8string_view text) { return velmora::test::Utf8(text); }

// The file must already be in the tree, so a misspelt name fails the test and does not add a file
// that no table reads.
void Apply(const TestDirectory& tree, const Edit& edit) {
  const std::string relative = "Data/Scp/" + edit.file;
  ASSERT_TRUE(tree.Exists(relative)) << relative;
  if (edit.kind == Edit::Kind::Remove) {
    std::filesystem::remove(tree / relative);
    return;
  }
  std::string bytes = velmora::test::ReadFileBytes(tree / relative);
  const std::string text = plat::Utf8ToGbk(edit.text);
  switch (edit.kind) {
    case Edit::Kind::AppendLine:
      // The line end is added here. AppendBytes adds none and skips the conversion to GBK, so its
      // caller supplies both the exact bytes and the '\n'.
      bytes += text + "\n";
      break;
    case Edit::Kind::AppendBytes:
      bytes += edit.text;
      break;
    case Edit::Kind::Replace:
      bytes = text;
      break;
    default: {
      std::size_t start = 0;
      for (int line = 1; line < edit.line; ++line) start = bytes.find('\n', start) + 1;
      ASSERT_NE(start, 0u) << "no line " << edit.line << " in " << relative;
      // Replaces up to the '\n' and not the '\n' itself, so the lines after it keep their numbers.
      bytes.replace(start, bytes.find('\n', start) - start, text);
    }
  }
  tree.Write(relative, bytes);
}

// A copy of the sample tree's Data/ with the edits made.
std::unique_ptr<TestDirectory> DamagedTree(const std::vector<Edit>& edits) {
  auto tree = std::make_unique<TestDirectory>();
  // Each case damages its own copy; the sample tree itself is shared by all of them and must stay
  // as it is.
  std::filesystem::copy(VELMORA_BIN_DIR "/Data", tree->Path() / "Data",
                        std::filesystem::copy_options::recursive);
  // The edits are made in order, each on the result of the one before.
  for (const Edit& edit : edits) Apply(*tree, edit);
  return tree;
}

// Output lines without their line ends: a Windows console program ends them with CR LF.
std::vector<std::string> Lines(const std::string& output) {
  std::vector<std::string> lines;
  // "a\r\nb\n" gives "a" and "b": the final line end adds no empty entry, while an empty line in
  // the middle is kept. A last line without '\n' is taken up to the end.
  for (std::size_t start = 0; start < output.size();) {
    const std::size_t end = output.find('\n', start);
    std::string line = output.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

velmora::test::ProgramResult Check(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), VELMORA_DATACHECK);
  return velmora::test::RunProgram(arguments, {});
}

// What the client does with the tree (see ClientLoad.cpp): whether it starts, and its trace
// lines.
bool ClientStarts(const TestDirectory& tree, std::vector<std::string>& traced) {
  const auto result = velmora::test::RunProgram({VELMORA_CLIENT_LOAD, tree.PathText()}, {});
  // The client program exits with 2 when it could not even begin, for example without its library.
  // That must fail the test and not pass for a client that refuses the tables.
  EXPECT_TRUE(result.finished && (result.exitCode == 0 || result.exitCode == 1)) << result.output;
  traced = Lines(result.output);
  return result.exitCode == 0;
}

// The text of a problem line: what follows "error: " or "warning: " and an "id N: ".
std::string ProblemText(const std::string& line) {
  for (const std::string_view severity : {": error: ", ": warning: "}) {
    const std::size_t at = line.find(severity);
    if (at == std::string::npos) continue;
    std::string text = line.substr(at + severity.size());
    // A line ending in ": warning: id 20001: X" is cut to X, the bare text as the client traces
    // it.
    if (text.starts_with("id ")) text.erase(0, text.find(": ") + 2);
    return text;
  }
  // The summary line has no severity, so it gives an empty text.
  return {};
}

struct DamageCase {
  const char* name;
  std::vector<Edit> edits;
  std::vector<std::string> lines;  // the problem lines, then the summary
};

const std::string kStarts = "; the client would start";
const std::string kRefuses = "; the client would not start";

TEST(DataCheckTest, ReportsEveryProblemOfADamagedTreeAndAgreesWithTheClient) {
  // A broken file can have several lines, one with the place and one from its table, but counts
  // once: three broken tables give six lines and "3 would stop". Columns count from 1: in "x"y the
  // y is column 4, and an unclosed quote is reported where it opens. A two-byte GBK character is
  // one column, so after "5," and one such character the bad byte is in column 4.
  const DamageCase cases[] = {
      {"sample tree", {}, {"65 files checked, 0 would stop the client, 0 warnings" + kStarts}},
      {"three tables broken: XML, a quote after a quoted cell, an unclosed quote",
       {Replace("mapinfor.res", "<list><map\n"), ReplaceLine("monster.cse", 3, "\"x\"y,1002"),
        AppendLine("horse.cse", "1,\"abc")},
       {"Data/Scp/mapinfor.res:1:11: error: ScriptUpdate: Data\\Scp\\mapinfor.res(1): XML: "
        "Error parsing start element tag",
        U8(u8"Data/Scp/mapinfor.res: error: 加载Data\\Scp\\mapinfor.res脚本不成功！"),
        "Data/Scp/monster.cse:3:4: error: ScriptUpdate: Data\\Scp\\monster.cse(3): text follows "
        "the closing quote of a cell",
        U8(u8"Data/Scp/monster.cse: error: 加载Data\\Scp\\monster.cse脚本不成功！"),
        "Data/Scp/horse.cse:12:3: error: ScriptUpdate: data\\scp\\horse.cse(12): a quoted cell "
        "is not closed",
        U8(u8"Data/Scp/horse.cse: error: 加载data\\scp\\horse.cse脚本不成功！"),
        "65 files checked, 3 would stop the client, 0 warnings" + kRefuses}},
      {"a repeated goods id is only a warning",
       {AppendLine("Medicament.cse", U8(u8"20001,金创药,2,1,20"))},
       {U8(u8"Data/Scp/Medicament.cse:10: warning: id 20001: 警告：物品ID出现重复！[20001]"),
        "65 files checked, 0 would stop the client, 1 warning" + kStarts}},
      {"a repeated sale id, and the mall file named by its row",
       {AppendLine("WQTrade.cse", U8(u8"200001,2,礼包,200"))},
       {U8(u8"Data/Scp/WQTrade.cse:20: error: id 200001: 配置文件 Data\\Scp\\WQTrade.cse "
           u8"销售ID= 200001重复"),
        "65 files checked, 1 would stop the client, 0 warnings" + kRefuses}},
      {"a missing file, with the manager's own line after it",
       {Remove("MSQuadrant.cse")},
       {"Data/Scp/MSQuadrant.cse: error: ScriptUpdate: Data\\scp\\MSQuadrant.cse: cannot read "
        "the file",
        U8(u8"Data/Scp/MSQuadrant.cse: error: 加载Data\\scp\\MSQuadrant.cse脚本不成功！"),
        "Data/Scp/MSQuadrant.cse: error: m_ConfigMSQuadrant",
        "65 files checked, 1 would stop the client, 0 warnings" + kRefuses}},
      {"a repeated gem: the table's line and the manager's",
       {AppendLine("WorkSkillScp/EquipDiamond.cse", U8(u8"80101,1级宝石,1,1,11"))},
       {U8(u8"Data/Scp/WorkSkillScp/EquipDiamond.cse:38: error: id 80101: 配置文件 "
           u8"Data\\scp\\WorkSkillScp\\EquipDiamond.cse 宝石ID= 80101, 重复"),
        U8(u8"Data/Scp/WorkSkillScp/EquipDiamond.cse: error: 新宝石系统 创建配置失败"),
        "65 files checked, 1 would stop the client, 0 warnings" + kRefuses}},
      {"bytes that are not GBK, the column counted in characters",
       {AppendBytes("actorexp.cse", "5,\xC4\xE3\xFF\n")},
       {"Data/Scp/actorexp.cse:152:4: error: ScriptUpdate: Data\\Scp\\actorexp.cse(152): byte "
        "0xFF is not GBK text",
        U8(u8"Data/Scp/actorexp.cse: error: 加载Data\\Scp\\actorexp.cse脚本不成功！"),
        "65 files checked, 1 would stop the client, 0 warnings" + kRefuses}},
      {"a guardian skill of no quality stops its table before its later files; a warning of "
       "another table still shows",
       {ReplaceLine("NewDemonSkills.cse", 3, U8(u8"102,寒冰,描述,9,1")),
        ReplaceLine("NewDemonStartEquipment.cse", 2, "0,1")},
       {U8(u8"Data/Scp/NewDemonSkills.cse: error: id 102: 守护神技能(102)品质(9)错误,麻烦检查!"),
        "Data/Scp/NewDemonSkills.cse: error: ConfigureBase::Create(data\\scp\\NewDemonSkills.cse)",
        "62 files checked, 1 would stop the client, 0 warnings" + kRefuses}},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto tree = DamagedTree(c.edits);
    const auto result = Check({tree->PathText()});
    ASSERT_TRUE(result.finished);
    const std::vector<std::string> lines = Lines(result.output);
    EXPECT_EQ(lines, c.lines);

    std::vector<std::string> traced;
    const bool starts = ClientStarts(*tree, traced);
    // The expected verdict comes from the client's own run on the same tree, so the checker is
    // held to what the client does and not only to the lines above.
    EXPECT_EQ(result.exitCode, starts ? 0 : 1);
    // Every line the client traced about the tables is one of the checker's.
    std::vector<std::string> texts;
    for (const std::string& line : lines) texts.push_back(ProblemText(line));
    // This goes one way only: the checker may report more than the client traces, and neither
    // order nor repeats are compared here. The exact lines were compared above.
    for (const std::string& line : traced) {
      EXPECT_NE(std::find(texts.begin(), texts.end(), line), texts.end()) << line;
    }
  }
}

TEST(DataCheckTest, OnlyChecksTheNamedFilesAndWhatTheyDependOn) {
  // Two files are damaged, one with an error and one with a warning, so each case also shows that
  // problems outside its selection stay silent.
  const auto tree = DamagedTree({AppendLine("horse.cse", "1,\"abc"),
                                 AppendLine("Medicament.cse", U8(u8"20001,金创药,2,1,20"))});
  struct OnlyCase {
    std::vector<std::string> only;
    std::vector<std::string> lines;
    int exitCode;
  };
  // The mall case still says that the client would start although horse.cse is broken, because the
  // verdict covers the checked files only. A file may be named with or without its directory, with
  // either slash and in any case.
  const OnlyCase cases[] = {
      {{"horse.cse"},
       {"Data/Scp/horse.cse:12:3: error: ScriptUpdate: data\\scp\\horse.cse(12): a quoted cell "
        "is not closed",
        U8(u8"Data/Scp/horse.cse: error: 加载data\\scp\\horse.cse脚本不成功！"),
        "1 file checked, 1 would stop the client, 0 warnings" + kRefuses},
       1},
      // A mall reads the goods: their files are checked with it.
      {{"Data/Scp/XmasMall.cse"},
       {U8(u8"Data/Scp/Medicament.cse:10: warning: id 20001: 警告：物品ID出现重复！[20001]"),
        "13 files checked, 0 would stop the client, 1 warning" + kStarts},
       0},
      {{"DATA\\SCP\\ACTOREXP.CSE", "monster.cse"},
       {"2 files checked, 0 would stop the client, 0 warnings" + kStarts},
       0},
  };
  for (const OnlyCase& c : cases) {
    SCOPED_TRACE(c.only.front());
    // The names follow the option and the install directory comes last.
    std::vector<std::string> arguments{"--only"};
    arguments.insert(arguments.end(), c.only.begin(), c.only.end());
    arguments.push_back(tree->PathText());
    const auto result = Check(arguments);
    EXPECT_EQ(Lines(result.output), c.lines);
    EXPECT_EQ(result.exitCode, c.exitCode);
  }
}

TEST(DataCheckTest, JsonGivesOneObjectPerProblemAndASummary) {
  // One file that stops the client and one that only warns, so both severities and both counts
  // appear.
  const auto tree = DamagedTree({Replace("mapinfor.res", "<list><map\n"),
                                 AppendLine("Medicament.cse", U8(u8"20001,金创药,2,1,20"))});
  const auto result = Check({"--json", tree->PathText()});
  EXPECT_EQ(result.exitCode, 1);
  // A line, column or id that is not known is null and not left out, so every problem object has
  // the same keys. files_stopping is 1 although two objects are errors, since both are about
  // mapinfor.res. The doubled backslashes are JSON escapes.
  EXPECT_EQ(
      Lines(result.output),
      (std::vector<std::string>{
          "{\"kind\":\"problem\",\"file\":\"Data/Scp/mapinfor.res\",\"line\":1,\"column\":11,"
          "\"id\":null,\"severity\":\"error\",\"text\":\"ScriptUpdate: "
          "Data\\\\Scp\\\\mapinfor.res(1): XML: Error parsing start element tag\"}",
          U8(u8"{\"kind\":\"problem\",\"file\":\"Data/Scp/mapinfor.res\",\"line\":null,"
             u8"\"column\":null,\"id\":null,\"severity\":\"error\",\"text\":\"加载"
             u8"Data\\\\Scp\\\\mapinfor.res脚本不成功！\"}"),
          U8(u8"{\"kind\":\"problem\",\"file\":\"Data/Scp/Medicament.cse\",\"line\":10,"
             u8"\"column\":null,\"id\":20001,\"severity\":\"warning\",\"text\":\"警告：物品ID出现重复！"
             u8"[20001]\"}"),
          "{\"kind\":\"summary\",\"files_checked\":65,\"files_stopping\":1,\"warnings\":1,"
          "\"client_starts\":false}",
      }));
}

TEST(DataCheckTest, UsageErrorsAndAnUnreadableInstallDirectoryExitWithTwo) {
  const TestDirectory empty;
  // In order: no arguments, an option without a directory, --only with a single argument after it,
  // an unknown option, a directory that does not exist, and a file name that no table uses. The
  // last one runs on the undamaged sample tree, so only the name can be at fault.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--json"},
      {"--only", empty.PathText()},
      {"--verbose", empty.PathText()},
      {(empty / "missing").string()},
      {"--only", "nosuch.cse", VELMORA_BIN_DIR},
  };
  for (const auto& arguments : cases) {
    const auto result = Check(arguments);
    // 2 must stay distinct from 1, which is the verdict that the client would not start.
    EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(arguments) << result.output;
  }
}

}  // namespace
