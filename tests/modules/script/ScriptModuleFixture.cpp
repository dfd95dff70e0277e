/*
 * Carries out a script test's setup and turns loaded cells into texts that can be compared. SetUp
 * takes the creation export from the library and makes the manager that the tests and LoadCells
 * use, and TearDown releases it. LoadCells passes a RecordingSink to the manager and describes the
 * table inside the sink's callback, so callers get copies and no pointers into the component.
 */
#include "tests/modules/script/ScriptModuleFixture.h"

#include <charconv>
#include <chrono>
#include <filesystem>

namespace velmora::test {

int RecordingSink::OnScriptLoad(IScriptTable* table, IResDocument* document,
                                const char* fileName) {
  // Counted before the reader runs, so a refused load counts too.
  ++loads;
  return onLoad ? onLoad(table, document, fileName) : 1;
}

int RecordingSink::OnScriptReload(IScriptTable* table, IResDocument* document,
                                  const char* fileName) {
  ++reloads;
  return onReload ? onReload(table, document, fileName) : 1;
}

namespace {

std::string DescribeCell(const ScriptCell& cell) {
  std::string text = std::to_string(cell.tag) + ":";
  switch (cell.tag) {
    case script_cell_tag::Integer:
      return text + std::to_string(cell.integer);
    case script_cell_tag::Real: {
      char digits[32];
      const auto result = std::to_chars(digits, digits + sizeof digits, cell.real);
      // std::to_chars writes no terminating null, so the text ends at result.ptr. A real 1.5
      // becomes "2:1.5".
      return text + std::string(digits, result.ptr);
    }
    case script_cell_tag::Text:
      return text + (cell.text != nullptr ? cell.text : "(null)");
    default:
      return text;
  }
}

}  // namespace

CellTexts DescribeCells(IScriptTable* root) {
  CellTexts rows;
  for (int r = 0; r < root->GetCount(); ++r) {
    const ScriptCell* rowCell = root->GetCell(r);
    EXPECT_EQ(rowCell->tag, script_cell_tag::Table) << "row " << r;
    // EXPECT_EQ only records the failure, so this line keeps a cell with another tag from being
    // read as a row.
    if (rowCell->tag != script_cell_tag::Table) continue;
    IScriptTable* row = rowCell->table;
    auto& cells = rows.emplace_back();
    for (int c = 0; c < row->GetCount(); ++c) cells.push_back(DescribeCell(*row->GetCell(c)));
  }
  return rows;
}

void ScriptModuleTest::SetUp() {
  ASSERT_TRUE(library_.IsLoaded());
  create_ = library_.Export<CreateScriptUpdateManagerFn>("CreateScriptUpdateManager");
  ASSERT_NE(create_, nullptr);
  ASSERT_NE(create_(&manager_, nullptr, &trace_), 0);
  ASSERT_NE(manager_, nullptr);
}

void ScriptModuleTest::TearDown() {
  // TearDown also runs after a failed assertion in SetUp, when there may be no manager yet.
  if (manager_ != nullptr) manager_->Release();
}

void ScriptModuleTest::WriteFile(std::string_view relative, std::string_view bytes) const {
  directory_.Write(relative, bytes);
}

void ScriptModuleTest::TouchLater(std::string_view relative) const {
  const std::filesystem::path file = directory_ / relative;
  std::filesystem::last_write_time(
      file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
}

CellTexts ScriptModuleTest::LoadCells(const char* fileName) {
  CellTexts cells;
  RecordingSink sink;
  sink.onLoad = [&](IScriptTable* table, IResDocument* document, const char*) {
    EXPECT_EQ(document, nullptr);
    if (table == nullptr) return 0;
    cells = DescribeCells(table);
    return 1;
  };
  EXPECT_EQ(manager_->LoadScript(fileName, &sink), 1) << fileName;
  EXPECT_EQ(sink.loads, 1);
  // The message is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(trace_.lines.empty()) << trace_.lines.front();
  return cells;
}

}  // namespace velmora::test
