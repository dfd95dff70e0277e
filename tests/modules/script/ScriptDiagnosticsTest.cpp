// What the script component tells a checking tool beyond its trace: each fault's line and
// column, and the line each row of a column file begins on. The trace stays as it is.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interfaces/ScriptDiagnostics.h"
#include "tests/modules/script/ScriptModuleFixture.h"

namespace velmora::test {
namespace {

// Keeps copies of what the component reports, because the pointers are arguments of the call only.
// Errors pile up until a test clears them, while each row report replaces the one before.
class RecordingDiagnostics final : public IScriptDiagnostics {
 public:
  void OnScriptError(const char*, int line, int column, const char* traceLine) override {
    errors.push_back({line, column, traceLine});
  }
  void OnColumnRows(const char*, const int* lines, int count) override {
    rowLines.assign(lines, lines + count);
  }

  struct Error {
    int line;
    int column;
    std::string traceLine;
  };
  std::vector<Error> errors;
  std::vector<int> rowLines;
};

// Adds a second manager from the same library, with its own trace and diagnostics, beside the
// plain one of the base fixture. Loading one file through both shows whether diagnostics alter the
// trace.
class ScriptDiagnosticsTest : public ScriptModuleTest {
 protected:
  void SetUp() override {
    ScriptModuleTest::SetUp();
    const auto create = library_.Export<CreateScriptUpdateManagerWithDiagnosticsFn>(
        "CreateScriptUpdateManagerWithDiagnostics");
    ASSERT_NE(create, nullptr);
    ASSERT_NE(create(&checked_, nullptr, &checkedTrace_, &diagnostics_), 0);
  }
  void TearDown() override {
    // checked_ is still null if creation failed, as TearDown runs even then. The release comes
    // before the base's teardown because the manager was created by the library the base holds.
    if (checked_ != nullptr) checked_->Release();
    ScriptModuleTest::TearDown();
  }

  RecordingTrace checkedTrace_;
  RecordingDiagnostics diagnostics_;
  IScriptUpdateManager* checked_ = nullptr;
};

TEST_F(ScriptDiagnosticsTest, FaultsComeWithLineAndColumnAndTheTraceLineUnchanged) {
  // Columns count from 1 and by character, not by byte: in the GBK case two two-byte characters
  // take columns 1 and 2, the comma 3, and 0xFF is at 4. After a line end inside quotes the column
  // starts anew, so in y"z the z is at 3. A wrong end tag is placed at its name, behind two blanks
  // and "</", which gives 5.
  const struct {
    const char* label;
    const char* file;
    std::string bytes;
    int line;
    int column;
  } cases[] = {
      {"unclosed quote: where the cell opens", "broken.cse", "a,b\n1,2\n3,\"open\nstill\n", 3, 3},
      {"text after a closing quote, after a quoted line end", "broken.cse",
       "a\n\"x\ny\"z,1\n", 3, 3},
      {"quote inside an unquoted cell", "broken.cse", "a,b\n1,2\n3,ab\"c\n", 3, 5},
      {"GBK characters count one each", "broken.cse", "a\n\xC4\xE3\xBA\xC3,\xFF\n", 2, 4},
      {"mismatched end tag", "broken.res", "<root>\n  <a>\n  </b>\n</root>\n", 3, 5},
      {"second document element: at its name", "broken.res", "<root/>\n\n\n  <again/>\n", 4, 4},
      {"reference beyond ASCII", "broken.res", "<root>\n  <a text=\"&#20013;\"/>\n</root>\n",
       2, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    trace_.lines.clear();
    checkedTrace_.lines.clear();
    diagnostics_.errors.clear();
    const std::string name = std::string("Data\\Scp\\") + c.file;
    WriteFile(std::string("Data/Scp/") + c.file, c.bytes);
    RecordingSink sink;
    EXPECT_EQ(checked_->LoadScript(name.c_str(), &sink), 0);
    // The same file goes through the plain manager so that its trace can be compared with the
    // checked one's.
    EXPECT_EQ(manager_->LoadScript(name.c_str(), &sink), 0);
    ASSERT_EQ(diagnostics_.errors.size(), 1u);
    EXPECT_EQ(diagnostics_.errors[0].line, c.line);
    EXPECT_EQ(diagnostics_.errors[0].column, c.column);
    // The same line in both traces, without the column, and the same one told.
    ASSERT_EQ(trace_.lines.size(), 1u);
    EXPECT_EQ(checkedTrace_.lines, trace_.lines);
    EXPECT_EQ(diagnostics_.errors[0].traceLine, trace_.lines[0]);
    EXPECT_NE(trace_.lines[0].find(name + "(" + std::to_string(c.line) + "): "),
              std::string::npos)
        << trace_.lines[0];
  }
}

TEST_F(ScriptDiagnosticsTest, RowsOfAColumnFileAreToldWithTheLinesTheyBeginOn) {
  // Blank lines are no rows; a quoted cell may run over several lines.
  WriteFile("Data/Scp/rows.cse", "id,text\r\n\r\n1,\"two\nlines\"\n\n\n2,x\n3,\"a\r\nb\r\nc\"\n4");
  RecordingSink sink;
  std::vector<int> seenInSink;
  sink.onLoad = [&](IScriptTable* table, IResDocument*, const char*) {
    // Copied inside the callback, which shows that the row lines are reported before the sink
    // receives the table.
    seenInSink = diagnostics_.rowLines;
    return table->GetCount() == 5 ? 1 : 0;
  };
  ASSERT_NE(checked_->LoadScript("Data\\Scp\\rows.cse", &sink), 0);
  EXPECT_EQ(seenInSink, (std::vector<int>{1, 3, 7, 8, 11}));
  EXPECT_TRUE(diagnostics_.errors.empty());
}

}  // namespace
}  // namespace velmora::test
