// Column files (".cse") through the stand-in's LoadScript.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "tests/modules/script/ScriptModuleFixture.h"

namespace velmora::test {
namespace {

using ColumnFileTest = ScriptModuleTest;

// Each expected cell is its tag, a colon and its value: 0 is empty, 1 a whole number, 2 a
// floating-point number and 3 text.
TEST_F(ColumnFileTest, TypesEachCellByItsText) {
  WriteFile("Data/Scp/types.cse",
            "id,name\n"
            "12,-7,0,2147483647,-2147483648,2147483648,1.5,-0.25,1e3,,abc,12abc,+5, 3,007,inf,"
            "1e400,0x10,\"42\"\n");
  const CellTexts cells = LoadCells("Data\\Scp\\types.cse");
  // Whole numbers keep tag 1 while they fit 32 signed bits: -2147483648 still does, 2147483648 is
  // one too many and becomes tag 2. A leading plus or blank, "inf", hexadecimal and 1e400, which
  // is beyond a double, stay text. Quotes do not force text: "42" is still a number.
  const CellTexts expected = {
      {"3:id", "3:name"},
      {"1:12", "1:-7", "1:0", "1:2147483647", "1:-2147483648", "2:2147483648", "2:1.5",
       "2:-0.25", "2:1000", "0:", "3:abc", "3:12abc", "3:+5", "3: 3", "1:7", "3:inf", "3:1e400",
       "3:0x10", "1:42"},
  };
  EXPECT_EQ(cells, expected);
}

// A line end inside quotes belongs to the cell byte for byte, so CR LF survives there while
// outside it ends the row. Two quotes alone are an empty cell, four are a cell holding one quote.
// The comma after "last" opens a fourth, empty cell, and "tail" is a row although no line end
// follows it.
TEST_F(ColumnFileTest, QuotedCellsKeepCommasQuotesAndLineEnds) {
  WriteFile("Data/Scp/quoted.cse",
            "a,b,c,d\r\n"
            "\"x,y\",\"say \"\"hi\"\"\",\"two\nlines\",\"crlf\r\nkept\"\r\n"
            "\"\",\"\"\"\",last,\n"
            "tail");
  const CellTexts cells = LoadCells("Data\\Scp\\quoted.cse");
  const CellTexts expected = {
      {"3:a", "3:b", "3:c", "3:d"},
      {"3:x,y", "3:say \"hi\"", "3:two\nlines", "3:crlf\r\nkept"},
      {"0:", "3:\"", "3:last", "0:"},
      {"3:tail"},
  };
  EXPECT_EQ(cells, expected);
}

TEST_F(ColumnFileTest, BlankLinesAreNoRowsAndShortRowsReadEmptyBeyondTheirEnd) {
  WriteFile("Data/Scp/short.cse", "id,name,level\n\n1,one\r\n\r\n2\n\n");
  RecordingSink sink;
  sink.onLoad = [](IScriptTable* root, IResDocument*, const char*) {
    EXPECT_EQ(DescribeCells(root), (CellTexts{{"3:id", "3:name", "3:level"}, {"1:1", "3:one"}, {"1:2"}}));
    // Row 2 is the record "2", which has a single cell, so index 1 is already beyond its end.
    IScriptTable* row = root->GetCell(2)->table;
    for (const int outside : {1, 2, 99, -1}) {
      // An index outside the row, negative ones included, yields a cell tagged Empty and not a
      // null pointer, so callers can read the tag without checking the count first.
      EXPECT_EQ(row->GetCell(outside)->tag, script_cell_tag::Empty) << outside;
    }
    EXPECT_EQ(root->GetCell(3)->tag, script_cell_tag::Empty);
    EXPECT_EQ(root->GetCell(-1)->tag, script_cell_tag::Empty);
    return 1;
  };
  EXPECT_EQ(manager_->LoadScript("Data\\Scp\\short.cse", &sink), 1);
}

// The header counts as row 0 of the table. A file of no bytes is no failure either; it gives a
// table without rows.
TEST_F(ColumnFileTest, HeaderOnlyAndEmptyFilesLoadWithoutRecords) {
  WriteFile("Data/Scp/header.cse", "id,name,level\r\n");
  EXPECT_EQ(LoadCells("Data\\Scp\\header.cse"), (CellTexts{{"3:id", "3:name", "3:level"}}));
  WriteFile("Data/Scp/empty.cse", "");
  EXPECT_EQ(LoadCells("Data\\Scp\\empty.cse"), CellTexts{});
}

TEST_F(ColumnFileTest, GbkTextsArriveUnchanged) {
  // Trail bytes 0x5C, 0x7C and 0x40 ("誠", "亅", "丂") are not taken for anything else.
  WriteFile("Data/Scp/gbk.cse", "编号,名称\n1,新手村\n2,\"数据,表\"\n3,誠亅丂\n");
  // Input and expectation are both narrow literals, so the trail bytes named above occur only if
  // the compiler encodes these literals as GBK. Row 2 adds an ASCII comma inside quotes, which
  // must not split the cell.
  EXPECT_EQ(LoadCells("Data\\Scp\\gbk.cse"),
            (CellTexts{{"3:编号", "3:名称"}, {"1:1", "3:新手村"}, {"1:2", "3:数据,表"}, {"1:3", "3:誠亅丂"}}));
}

TEST_F(ColumnFileTest, FindsTheFileWhateverTheCaseAndSeparators) {
  WriteFile("Data/Scp/Monster.cse", "id\n7\n");
  for (const char* name : {"Data\\Scp\\Monster.cse", "data\\scp\\monster.CSE", "data/SCP/MONSTER.cse"}) {
    EXPECT_EQ(LoadCells(name), (CellTexts{{"3:id"}, {"1:7"}})) << name;
  }
}

TEST_F(ColumnFileTest, HandsOverTheTableAndReturnsTheSinksVerdict) {
  WriteFile("Data/Scp/verdict.cse", "id\n1\n");
  const char* const fileName = "Data\\Scp\\verdict.cse";
  // Both verdicts are tried because LoadScript has to pass on what the sink returns: 0 here comes
  // from the sink and not from a failed load.
  for (const int verdict : {0, 1}) {
    RecordingSink sink;
    sink.onLoad = [&](IScriptTable* table, IResDocument* document, const char* name) {
      EXPECT_NE(table, nullptr);
      // A column file comes with a table and no document, and the name is handed over as the
      // caller spelled it.
      EXPECT_EQ(document, nullptr);
      EXPECT_STREQ(name, fileName);
      return verdict;
    };
    EXPECT_EQ(manager_->LoadScript(fileName, &sink), verdict);
    EXPECT_EQ(sink.loads, 1);
  }
  EXPECT_TRUE(trace_.lines.empty()) << "the sink reports its own refusal";
}

TEST_F(ColumnFileTest, ReadsATenMegabyteLine) {
  const std::string huge(10 * 1024 * 1024, 'x');
  WriteFile("Data/Scp/huge.cse", "id,text\n1," + huge + "\n2,\"" + huge + "\"\n3,end\n");
  RecordingSink sink;
  sink.onLoad = [&](IScriptTable* root, IResDocument*, const char*) {
    EXPECT_EQ(root->GetCount(), 4);
    // Row 1 holds the huge text unquoted and row 2 holds it quoted, so both ways of reading a cell
    // meet the long input.
    for (const int r : {1, 2}) {
      const ScriptCell* cell = root->GetCell(r)->table->GetCell(1);
      // The tag is tested first, so text is read only from a text cell. EXPECT_TRUE keeps a
      // failure short; EXPECT_EQ would try to print the ten-megabyte strings.
      EXPECT_TRUE(cell->tag == script_cell_tag::Text && std::string_view(cell->text) == huge)
          << "row " << r;
    }
    EXPECT_STREQ(root->GetCell(3)->table->GetCell(1)->text, "end");
    return 1;
  };
  EXPECT_EQ(manager_->LoadScript("Data\\Scp\\huge.cse", &sink), 1);
}

struct BrokenFile {
  const char* label;
  // A std::string and not a char pointer, because one case contains a NUL byte.
  std::string bytes;
  int line;
};

TEST_F(ColumnFileTest, MalformedFilesFailWithOneTraceLineNamingFileAndLine) {
  // Lines count from 1, and an unclosed quote is reported where it opens, not where the file ends.
  // In GBK a lead byte is 0x81 to 0xFE and 0x30 is no trail byte, which rules out 0x80, 0xFF and
  // the four-byte form. The NUL case passes its length of 8, since the string would otherwise stop
  // after "1".
  const BrokenFile files[] = {
      {"unclosed quote", "a,b\n1,2\n3,\"open\nstill open\n", 3},
      {"text after a closing quote", "a,b\n\"x\"y,2\n", 2},
      {"quote inside an unquoted cell", "a,b\n1,2\n3,ab\"c\n", 3},
      {"byte 0x80", "a\n1\n2\n\x80\n", 4},
      {"byte 0xFF", "a\n\xFF\n", 2},
      {"lead byte without trail", "a\nb\xB0", 2},
      {"lead byte before a line end", "a\n\xB0\n1\n", 2},
      {"four-byte GB18030", "a\n1\n\x81\x30\x81\x30\n", 3},
      {"NUL byte", std::string("a\nb\n1\0x\n", 8), 3},
  };
  for (const BrokenFile& file : files) {
    SCOPED_TRACE(file.label);
    // The trace gathers lines across loads; it is emptied for each case so that the count of one
    // below belongs to this file.
    trace_.lines.clear();
    WriteFile("Data/Scp/broken.cse", file.bytes);
    RecordingSink sink;
    EXPECT_EQ(manager_->LoadScript("data\\scp\\broken.cse", &sink), 0);
    EXPECT_EQ(sink.loads, 0);
    ASSERT_EQ(trace_.lines.size(), 1u);
    // The trace repeats the caller's lower-case spelling of the path, not the name on disk.
    EXPECT_NE(trace_.lines[0].find("data\\scp\\broken.cse(" + std::to_string(file.line) + ")"),
              std::string::npos)
        << trace_.lines[0];
  }
}

// The three names fail for different reasons: no such file, a folder whose name ends in .cse, and
// a readable file with another extension.
TEST_F(ColumnFileTest, UnreadableFilesFailWithOneTraceLineNamingTheFile) {
  WriteFile("Data/Scp/folder.cse/inside.txt", "");
  WriteFile("Data/Scp/notes.txt", "id\n1\n");
  for (const char* name : {"Data\\Scp\\missing.cse", "Data\\Scp\\folder.cse", "Data\\Scp\\notes.txt"}) {
    SCOPED_TRACE(name);
    trace_.lines.clear();
    RecordingSink sink;
    EXPECT_EQ(manager_->LoadScript(name, &sink), 0);
    EXPECT_EQ(sink.loads, 0);
    ASSERT_EQ(trace_.lines.size(), 1u);
    EXPECT_NE(trace_.lines[0].find(name), std::string::npos) << trace_.lines[0];
  }
}

TEST_F(ColumnFileTest, AFileLargerThanAnyScriptIsRefusedBeforeItIsRead) {
  // A gigabyte that takes no room on disk.
  WriteFile("Data/Scp/giant.cse", "id\n");
  std::filesystem::resize_file(directory_ / "Data/Scp/giant.cse", std::uintmax_t{1} << 30);
  RecordingSink sink;
  EXPECT_EQ(manager_->LoadScript("Data\\Scp\\giant.cse", &sink), 0);
  EXPECT_EQ(sink.loads, 0);
  ASSERT_EQ(trace_.lines.size(), 1u);
  // Only the file name and the message are compared, so the test does not depend on how the folder
  // part is written.
  EXPECT_NE(trace_.lines[0].find("giant.cse: the file is larger than any script may be"),
            std::string::npos)
      << trace_.lines[0];
}

}  // namespace
}  // namespace velmora::test
