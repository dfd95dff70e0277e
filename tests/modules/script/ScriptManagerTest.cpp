// The stand-in's creation export and its delivery of changed files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/modules/script/ScriptModuleFixture.h"

namespace velmora::test {
namespace {

using ScriptManagerTest = ScriptModuleTest;

// The cell at row 1, column 1 of a column file, described.
std::string SecondCell(IScriptTable* root) { return DescribeCells(root).at(1).at(1); }

// The first argument is the field that receives the manager, and a null there makes creation
// return 0. The other two arguments may be null, as the second call shows.
TEST_F(ScriptManagerTest, CreationNeedsAFieldOnly) {
  EXPECT_EQ(create_(nullptr, nullptr, &trace_), 0);
  IScriptUpdateManager* withoutTrace = nullptr;
  // This manager is separate from the fixture's manager_, so the test has to release it itself.
  ASSERT_NE(create_(&withoutTrace, nullptr, nullptr), 0);
  ASSERT_NE(withoutTrace, nullptr);
  // Without a trace object a failure goes to the debugger output, never through null.
  RecordingSink sink;
  EXPECT_EQ(withoutTrace->LoadScript("Data\\Scp\\missing.cse", &sink), 0);
  withoutTrace->Release();

  // A null file name and a null sink each give 0. The count stays 0 because a sink is not called
  // for a script that could not be loaded.
  EXPECT_EQ(manager_->LoadScript(nullptr, &sink), 0);
  EXPECT_EQ(manager_->LoadScript("Data\\Scp\\missing.cse", nullptr), 0);
  EXPECT_EQ(sink.loads, 0);
}

TEST_F(ScriptManagerTest, ReloadsAfterTheFileChangesAndNotBefore) {
  WriteFile("Data/Scp/table.cse", "id,value\n1,old\n");
  RecordingSink sink;
  std::string seen;
  // The reader copies the cell into a string during the call, so seen does not depend on buffers
  // that the component uses again later.
  sink.onReload = [&](IScriptTable* table, IResDocument* document, const char* fileName) {
    EXPECT_EQ(document, nullptr);
    EXPECT_STREQ(fileName, "Data\\Scp\\table.cse");
    seen = SecondCell(table);
    return 1;
  };
  ASSERT_EQ(manager_->LoadScript("Data\\Scp\\table.cse", &sink), 1);
  manager_->CheckForChanges();
  EXPECT_EQ(sink.reloads, 0);

  // Same size: only the modification time tells.
  WriteFile("Data/Scp/table.cse", "id,value\n1,new\n");
  TouchLater("Data/Scp/table.cse");
  manager_->CheckForChanges();
  EXPECT_EQ(sink.reloads, 1);
  EXPECT_EQ(seen, "3:new");
  // The reload made the new state the one to compare with, so the same change is not delivered
  // twice.
  manager_->CheckForChanges();
  EXPECT_EQ(sink.reloads, 1);

  // The file grows from 15 to 21 bytes, which shows the change without TouchLater. The tag follows
  // the new content: the cell was text (3) before and is an integer (1) now.
  WriteFile("Data/Scp/table.cse", "id,value\n1,42,longer\n");
  manager_->CheckForChanges();
  EXPECT_EQ(sink.reloads, 2);
  EXPECT_EQ(seen, "1:42");
  EXPECT_TRUE(trace_.lines.empty());
}

TEST_F(ScriptManagerTest, EverySinkOfAFileGetsItsOwnCells) {
  WriteFile("Data/Scp/shared.cse", "id,value\n1,text\n");
  RecordingSink writer;
  RecordingSink reader;
  // The first sink rewrites the cell as a reader of integers does.
  writer.onReload = [](IScriptTable* table, IResDocument*, const char*) {
    // Row 1, then column 1: the same cell that SecondCell describes. If both sinks were handed one
    // set of cells, the reader could see "1:0" here instead of "3:changed".
    ScriptCell* cell = table->GetCell(1)->table->GetCell(1);
    cell->tag = script_cell_tag::Integer;
    cell->integer = 0;
    return 1;
  };
  std::string seen;
  reader.onReload = [&](IScriptTable* table, IResDocument*, const char*) {
    seen = SecondCell(table);
    return 1;
  };
  ASSERT_EQ(manager_->LoadScript("Data\\Scp\\shared.cse", &writer), 1);
  // This spelling differs in case only and reaches the same file, so its sink must hear of the
  // change as well.
  ASSERT_EQ(manager_->LoadScript("data\\scp\\SHARED.cse", &reader), 1);
  // Loading again with the same sink watches the file once, not twice.
  ASSERT_EQ(manager_->LoadScript("Data\\Scp\\shared.cse", &writer), 1);

  WriteFile("Data/Scp/shared.cse", "id,value\n1,changed\n");
  TouchLater("Data/Scp/shared.cse");
  manager_->CheckForChanges();
  EXPECT_EQ(writer.reloads, 1);
  EXPECT_EQ(reader.reloads, 1);
  EXPECT_EQ(seen, "3:changed");
}

TEST_F(ScriptManagerTest, ABrokenChangeIsReportedOnceAndNotDelivered) {
  WriteFile("Data/Scp/table.res", "<root><a value=\"1\"/></root>");
  RecordingSink sink;
  // Neither the 0 here nor the default -1 occurs in the file, so a 3 at the end can only come from
  // the repaired document.
  int value = 0;
  sink.onReload = [&](IScriptTable*, IResDocument* document, const char*) {
    document->GetRoot()->GetChild(0)->GetInt("value", &value, -1);
    return 1;
  };
  ASSERT_EQ(manager_->LoadScript("Data\\Scp\\table.res", &sink), 1);

  WriteFile("Data/Scp/table.res", "<root>\n<a value=\"2\">\n</root>");
  TouchLater("Data/Scp/table.res");
  manager_->CheckForChanges();
  // The second check meets the same broken file. It must not report it again, which is why one
  // trace line is expected after two checks.
  manager_->CheckForChanges();
  EXPECT_EQ(sink.reloads, 0);
  ASSERT_EQ(trace_.lines.size(), 1u);
  EXPECT_NE(trace_.lines[0].find("Data\\Scp\\table.res(3)"), std::string::npos) << trace_.lines[0];

  // A failed reload does not end the watch: the next change is read afresh and delivered.
  WriteFile("Data/Scp/table.res", "<root><a value=\"3\"/></root>");
  TouchLater("Data/Scp/table.res");
  manager_->CheckForChanges();
  EXPECT_EQ(sink.reloads, 1);
  EXPECT_EQ(value, 3);
}

TEST_F(ScriptManagerTest, OnlyAcceptedLoadsAreWatchedAndAGoneFileWaits) {
  WriteFile("Data/Scp/refused.cse", "id\n1\n");
  WriteFile("Data/Scp/watched.cse", "id\n1\n");
  RecordingSink refusing;
  // The sink's 0 becomes the result of LoadScript and keeps the file from being watched, although
  // the file itself was read without error.
  refusing.onLoad = [](IScriptTable*, IResDocument*, const char*) { return 0; };
  RecordingSink accepting;
  ASSERT_EQ(manager_->LoadScript("Data\\Scp\\refused.cse", &refusing), 0);
  ASSERT_EQ(manager_->LoadScript("Data\\Scp\\watched.cse", &accepting), 1);

  // One check covers both cases: a watched file that is gone and a changed file that nobody
  // accepted. Neither may reach a sink.
  std::filesystem::remove(directory_ / "Data/Scp/watched.cse");
  WriteFile("Data/Scp/refused.cse", "id\n2\n");
  TouchLater("Data/Scp/refused.cse");
  manager_->CheckForChanges();
  EXPECT_EQ(refusing.reloads, 0);
  EXPECT_EQ(accepting.reloads, 0);

  // The file comes back with its old size and a later time. The watch has outlasted its absence,
  // so the sink gets one reload, and the absence left no trace line.
  WriteFile("Data/Scp/watched.cse", "id\n2\n");
  TouchLater("Data/Scp/watched.cse");
  manager_->CheckForChanges();
  EXPECT_EQ(accepting.reloads, 1);
  EXPECT_TRUE(trace_.lines.empty());
}

TEST_F(ScriptManagerTest, ASinkMayLoadMoreScriptsWhileItIsReloaded) {
  WriteFile("Data/Scp/first.cse", "id\n1\n");
  RecordingSink first;
  RecordingSink others[8];
  // The eight loads add watched files while CheckForChanges is still delivering this one, so its
  // walk over the files has to survive additions.
  first.onReload = [&](IScriptTable*, IResDocument*, const char*) {
    for (int i = 0; i < 8; ++i) {
      const std::string name = "Data/Scp/other" + std::to_string(i) + ".cse";
      WriteFile(name, "id\n1\n");
      EXPECT_EQ(manager_->LoadScript(name.c_str(), &others[i]), 1);
    }
    return 1;
  };
  ASSERT_EQ(manager_->LoadScript("Data\\Scp\\first.cse", &first), 1);
  // One byte more than before, so the size shows the change.
  WriteFile("Data/Scp/first.cse", "id\n22\n");
  manager_->CheckForChanges();
  EXPECT_EQ(first.reloads, 1);
  for (const RecordingSink& other : others) {
    EXPECT_EQ(other.loads, 1);
    // The files added during the check were new when loaded, so the same check must not reload
    // them.
    EXPECT_EQ(other.reloads, 0);
  }
}

TEST_F(ScriptManagerTest, EachFileHasItsOwnCellsWhileOthersLoadAndAfterwards) {
  // The component reuses its buffers from file to file: a file loaded while another's sink
  // reads, a shorter file after a longer one and loads after CheckForChanges has given the
  // memory back must all see their own cells.
  WriteFile("Data/Scp/long.cse", "id,name\n1,first\n2,second\n3,third\n");
  WriteFile("Data/Scp/short.cse", "id\n7\n");
  // The header line is row 0 and its cells are text, so a file with three data lines gives four
  // rows.
  const CellTexts longCells = {
      {"3:id", "3:name"}, {"1:1", "3:first"}, {"1:2", "3:second"}, {"1:3", "3:third"}};
  const CellTexts shortCells = {{"3:id"}, {"1:7"}};
  RecordingSink inner;
  RecordingSink outer;
  outer.onLoad = [&](IScriptTable* root, IResDocument*, const char*) {
    // The nested load runs before the outer cells are read. If it overwrote them, the comparison
    // on the next line would find the cells of the short file.
    EXPECT_EQ(manager_->LoadScript("Data\\Scp\\short.cse", &inner), 1);
    EXPECT_EQ(DescribeCells(root), longCells);
    return 1;
  };
  ASSERT_EQ(manager_->LoadScript("Data\\Scp\\long.cse", &outer), 1);
  EXPECT_EQ(inner.loads, 1);
  EXPECT_EQ(LoadCells("Data\\Scp\\short.cse"), shortCells);
  manager_->CheckForChanges();
  EXPECT_EQ(LoadCells("Data\\Scp\\long.cse"), longCells);
  EXPECT_EQ(LoadCells("Data\\Scp\\short.cse"), shortCells);
}

}  // namespace
}  // namespace velmora::test
