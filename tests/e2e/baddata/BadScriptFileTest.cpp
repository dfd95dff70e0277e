// Each script file of the sample tree in turn truncated to half, emptied and overwritten with
// garbage: the start either goes through the load of all scripts or stops there with its box
// and the failing table's trace line. Never a crash, never a hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/TestDirectory.h"

namespace {

namespace fs = std::filesystem;
using velmora::test::ProgramOptions;
using velmora::test::ProgramResult;
using velmora::test::ReadFileBytes;
using velmora::test::TestDirectory;

// -3 as the process's exit status: the game's initialisation failed. Linux keeps the low
// eight bits of it (253), Windows all of them.
constexpr int kInitGameFailed = 253;
bool IsInitGameFailure(int exitCode) { return (exitCode & 0xFF) == kInitGameFailed; }
// A start that has not ended by then hangs.
constexpr int kHangMs = 60000;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The script files that the load of all scripts reads, relative to the install tree.
std::vector<std::string> ScriptFiles() {
  std::vector<std::string> files;
  const fs::path tree(VELMORA_BIN_DIR);
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(tree / "Data", error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const std::string extension = Lower(it->path().extension().string());
    if (it->is_regular_file() &&
        (extension == ".cse" || extension == ".res" || extension == ".scp")) {
      files.push_back(fs::relative(it->path(), tree).generic_string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The same bytes on every run: a finding can be repeated.
std::string Garbage(std::size_t size) {
  std::mt19937 random(20240611u + static_cast<unsigned>(size));
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

struct Damage {
  const char* name;
  std::string (*apply)(const std::string& original);
};

const Damage kDamages[] = {
    {"truncated to half", [](const std::string& original) {
       return original.substr(0, original.size() / 2);
     }},
    {"emptied", [](const std::string&) { return std::string(); }},
    {"filled with garbage", [](const std::string& original) {
       return Garbage(std::max<std::size_t>(original.size(), 64));
     }},
};

// Puts a file's bytes back when the check of one damage is over, however it ended.
class RestoredFile {
 public:
  explicit RestoredFile(fs::path path)
      : path_(std::move(path)), original_(ReadFileBytes(path_)) {}
  ~RestoredFile() { Write(original_); }
  RestoredFile(const RestoredFile&) = delete;
  RestoredFile& operator=(const RestoredFile&) = delete;

  const std::string& Original() const { return original_; }
  void Write(const std::string& bytes) const {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
  }

 private:
  fs::path path_;
  std::string original_;
};

class BadScriptFileTest : public ::testing::TestWithParam<std::string> {
 protected:
  // One copy of the install tree for every file of the program's run.
  static void SetUpTestSuite() {
    tree_ = std::make_unique<TestDirectory>();
    velmora::test::CopyInstallTree(tree_->Path());
  }
  static void TearDownTestSuite() { tree_.reset(); }

  static ProgramResult Start() {
    // Each start reads a trace of its own.
    fs::remove_all(tree_->Path() / "Log");
    ProgramOptions options;
    options.workingDirectory = tree_->PathText();
    // The quit comes once the start is over; only the start is of interest.
    options.environment.emplace_back("VELMORA_QUIT_AFTER_MS", "1");
    options.timeoutMs = kHangMs;
    return velmora::test::RunGame((tree_->Path() / "VelmoraGame.exe").string(),
                                  {"-h", "kestrilmoundvaport"}, options);
  }

  static std::string Trace() { return ReadFileBytes(tree_->Path() / "Log" / "trace.txt"); }

  static std::unique_ptr<TestDirectory> tree_;
};

std::unique_ptr<TestDirectory> BadScriptFileTest::tree_;

// The tables whose load fails without a line of their own when the reader took the file but
// its rows are unusable (an empty file, say): for them the box alone tells.
bool FailsWithoutALine(const std::string& fileName) {
  static const std::set<std::string> kSilentTables = {
      "aipetskill.res", "skillareamanage.res", "occppetbookinterval.cse",
      "petequipcuilianinfo.cse", "msspecialskillprop.cse"};
  return kSilentTables.count(fileName) != 0;
}

// The trace from the start of the script load on.
std::string ScriptLoadTrace(const std::string& trace) {
  const std::size_t start = trace.find("Start load all script");
  return start == std::string::npos ? std::string() : trace.substr(start);
}

// The file name (lower case) of the script file that the text names last, or empty. Of two
// names that end at the same place the longer one is meant ("update_actorexp.cse", not the
// "actorexp.cse" inside it).
std::string LastNamedScriptFile(const std::string& text) {
  const std::string lower = Lower(text);
  std::string last;
  std::size_t lastEnd = 0;
  for (const std::string& file : ScriptFiles()) {
    const std::string name = Lower(fs::path(file).filename().string());
    const std::size_t at = lower.rfind(name);
    if (at == std::string::npos) continue;
    const std::size_t end = at + name.size();
    if (last.empty() || end > lastEnd || (end == lastEnd && name.size() > last.size())) {
      last = name;
      lastEnd = end;
    }
  }
  return last;
}

// The line a table writes when its file fails to load: the convention's
// "加载<file>脚本不成功！", the guardian tables' "ConfigureBase::Create(<file>)", the line
// the load order writes for the gem table, or none at all (the malls, the sale table, the
// fragment exchange, the weapon souls and five pet tables fail without one).
enum class FailureLine { LoadFailed, ConfigureBase, GemSystem, None };

FailureLine FailureLineOf(const std::string& fileName) {
  static const std::set<std::string> kWithoutOne = {
      "annualmall.cse",          "crosssvrmall.cse",          "duihuanmall.cse",
      "xmasmall.cse",            "honourtradeitem.cse",       "ddgb_mall.cse",
      "sground_low_honour_mall.cse", "sground_high_honour_mall.cse", "wqtrade.cse",
      "fragmentexchange.cse",    "weaponsouldev.cse",         "weaponsoulexp.cse",
      "saintweaponsouletable.cse", "aipetskill.res",          "skillareamanage.res",
      "occppetbookinterval.cse", "petequipcuilianinfo.cse",   "msspecialskillprop.cse"};
  if (kWithoutOne.count(fileName) != 0) return FailureLine::None;
  if (fileName.rfind("newdemon", 0) == 0) return FailureLine::ConfigureBase;
  if (fileName == "equipdiamond.cse") return FailureLine::GemSystem;
  return FailureLine::LoadFailed;
}

// Whether the trace has the failure line of the table of that file.
bool HasFailureLineOf(const std::string& trace, const std::string& fileName) {
  static const std::string kLoadFailed = reinterpret_cast<const char*>(u8"脚本不成功！");
  static const std::string kGemSystem =
      reinterpret_cast<const char*>(u8"新宝石系统 创建配置失败");
  std::istringstream lines(trace);
  std::string line;
  while (std::getline(lines, line)) {
    const bool namesFile = Lower(line).find(fileName) != std::string::npos;
    switch (FailureLineOf(fileName)) {
      case FailureLine::LoadFailed:
        if (namesFile && line.find(kLoadFailed) != std::string::npos) return true;
        break;
      case FailureLine::ConfigureBase:
        if (namesFile && line.find("ConfigureBase::Create(") != std::string::npos) return true;
        break;
      case FailureLine::GemSystem:
        if (line.find(kGemSystem) != std::string::npos) return true;
        break;
      case FailureLine::None:
        return true;
    }
  }
  return false;
}

TEST(ScriptFilesTest, TheSampleTreeHasScriptFiles) { EXPECT_GT(ScriptFiles().size(), 40u); }

TEST_P(BadScriptFileTest, StartsOrStopsCleanly) {
  const std::string& relative = GetParam();
  const std::string fileName = Lower(fs::path(relative).filename().string());
  const RestoredFile file(tree_->Path() / relative);
  ASSERT_FALSE(file.Original().empty()) << relative;

  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(relative + " " + damage.name);
    file.Write(damage.apply(file.Original()));
    const ProgramResult result = Start();
    ASSERT_TRUE(result.finished) << "the start hangs\n" << result.output;
    const std::string trace = Trace();
    const std::string scriptLoad = ScriptLoadTrace(trace);
    if (result.exitCode == 0) {
      EXPECT_NE(scriptLoad.find("Finish load all script"), std::string::npos) << trace;
      continue;
    }
    ASSERT_TRUE(IsInitGameFailure(result.exitCode))
        << "exit code " << result.exitCode << ": neither a start nor a clean stop (128 + n: signal n)\n" << result.output << trace;
    EXPECT_NE(result.output.find("messagebox:  | load all script failed!\n"), std::string::npos)
        << result.output;
    EXPECT_EQ(scriptLoad.find("Finish load all script"), std::string::npos) << scriptLoad;
    if (FailsWithoutALine(fileName)) continue;
    // The table that failed is the damaged file's, or one checked against it that fails in
    // its stead (the sale table when an item is gone): the last file named. The script
    // reader's line about the file is not enough for a table that has a failure line of its
    // own.
    const std::string failed = LastNamedScriptFile(scriptLoad);
    ASSERT_FALSE(failed.empty()) << "no trace line names a script file\n" << scriptLoad;
    EXPECT_TRUE(HasFailureLineOf(scriptLoad, failed))
        << "the table of " << failed << " did not write its failure line\n" << scriptLoad;
  }
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(SampleTree, BadScriptFileTest, ::testing::ValuesIn(ScriptFiles()),
                         TestName);

}  // namespace
