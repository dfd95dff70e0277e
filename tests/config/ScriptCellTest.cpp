// ReadCellInt and ReadCellText over every kind of cell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "config/ScriptCell.h"

namespace {

constexpr int kMaxInt = std::numeric_limits<int>::max();
constexpr int kMinInt = std::numeric_limits<int>::min();

ScriptCell Empty() { return ScriptCell{}; }

ScriptCell Integer(int value) {
  ScriptCell cell{};
  cell.tag = script_cell_tag::Integer;
  cell.integer = value;
  return cell;
}

ScriptCell Real(double value) {
  ScriptCell cell{};
  cell.tag = script_cell_tag::Real;
  cell.real = value;
  return cell;
}

ScriptCell Text(const char* text) {
  ScriptCell cell{};
  cell.tag = script_cell_tag::Text;
  cell.text = text;
  return cell;
}

ScriptCell Table(IScriptTable* table) {
  ScriptCell cell{};
  cell.tag = script_cell_tag::Table;
  cell.table = table;
  return cell;
}

// The cell also carries the integer 5, so a result of 0 shows that the tag decides and the number
// is not read by accident.
ScriptCell Tagged(int tag) {
  ScriptCell cell = Integer(5);
  cell.tag = tag;
  return cell;
}

// No table exists at this address. It may be stored and compared but not followed, so reading a
// table cell must leave the pointer alone.
IScriptTable* const kSomeTable = reinterpret_cast<IScriptTable*>(0x1000);

struct CellCase {
  const char* label;
  ScriptCell cell;
  int integer;    // ReadCellInt
  int tagAfter;   // the cell's tag after ReadCellInt
  std::string text;  // ReadCellText of the untouched cell
};

// Numbers out of range stop at the int limits, so 1e12 gives kMaxInt, and fractions are dropped,
// so -2.9 gives -2. In text a sign counts only directly before a digit: "- 5" is 0. Real and text
// cells become integer cells even when they give 0; empty, table and unknown cells keep their tag.
const CellCase kCases[] = {
    {"integer", Integer(42), 42, script_cell_tag::Integer, "42"},
    {"negative integer", Integer(-7), -7, script_cell_tag::Integer, "-7"},
    {"real", Real(2.9), 2, script_cell_tag::Integer, "2.9"},
    {"negative real truncates toward zero", Real(-2.9), -2, script_cell_tag::Integer, "-2.9"},
    {"real above the range", Real(1e12), kMaxInt, script_cell_tag::Integer, "1e+12"},
    {"real below the range", Real(-1e12), kMinInt, script_cell_tag::Integer, "-1e+12"},
    {"real not a number", Real(std::nan("")), 0, script_cell_tag::Integer, "nan"},
    {"text with a leading number", Text("123abc"), 123, script_cell_tag::Integer, "123abc"},
    {"text with spaces and sign", Text("  -45 x"), -45, script_cell_tag::Integer, "  -45 x"},
    {"text with plus sign", Text("+8"), 8, script_cell_tag::Integer, "+8"},
    {"text of a real", Text("3.75"), 3, script_cell_tag::Integer, "3.75"},
    {"text without a number", Text("abc"), 0, script_cell_tag::Integer, "abc"},
    {"text sign without digits", Text("- 5"), 0, script_cell_tag::Integer, "- 5"},
    {"empty text", Text(""), 0, script_cell_tag::Integer, ""},
    {"null text", Text(nullptr), 0, script_cell_tag::Integer, ""},
    {"text above the range", Text("99999999999"), kMaxInt, script_cell_tag::Integer,
     "99999999999"},
    {"text below the range", Text("-99999999999"), kMinInt, script_cell_tag::Integer,
     "-99999999999"},
    {"text at the lower limit", Text("-2147483648"), kMinInt, script_cell_tag::Integer,
     "-2147483648"},
    {"GBK text", Text("新手村"), 0, script_cell_tag::Integer, "新手村"},
    {"empty cell", Empty(), 0, script_cell_tag::Empty, ""},
    {"table", Table(kSomeTable), 0, script_cell_tag::Table, ""},
    {"unknown tag", Tagged(9), 0, 9, ""},
};

TEST(ScriptCellTest, ReadsEveryKindOfCell) {
  for (const CellCase& c : kCases) {
    SCOPED_TRACE(c.label);
    // Each read gets its own copy, because ReadCellInt rewrites the cell and the text would then
    // be that of the number.
    ScriptCell forText = c.cell;
    EXPECT_EQ(ReadCellText(&forText), c.text);
    EXPECT_EQ(forText.tag, c.cell.tag);
    // The bytes are compared because the case that is not a number would be unequal to itself
    // under ==.
    EXPECT_EQ(std::memcmp(&forText.real, &c.cell.real, sizeof forText.real), 0)
        << "ReadCellText changed the cell";

    ScriptCell forInt = c.cell;
    EXPECT_EQ(ReadCellInt(&forInt), c.integer);
    EXPECT_EQ(forInt.tag, c.tagAfter);
    if (forInt.tag == script_cell_tag::Integer) {
      EXPECT_EQ(forInt.integer, c.integer);
    }
    // Reading again gives the same number, now straight from the rewritten cell.
    EXPECT_EQ(ReadCellInt(&forInt), c.integer);
  }
}

TEST(ScriptCellTest, ConvertedCellReadsAsItsNumberAfterwards) {
  // The conversion loses the original text: after 12 is read, "12abc" is gone and the cell gives
  // "12". Code that needs both must read the text first.
  ScriptCell cell = Text("12abc");
  ASSERT_EQ(ReadCellInt(&cell), 12);
  EXPECT_EQ(ReadCellText(&cell), "12");

  ScriptCell table = Table(kSomeTable);
  ReadCellInt(&table);
  EXPECT_EQ(table.table, kSomeTable) << "a table cell must keep its table";
}

TEST(ScriptCellTest, NullCellReadsAsZeroAndEmpty) {
  EXPECT_EQ(ReadCellInt(nullptr), 0);
  EXPECT_EQ(ReadCellText(nullptr), "");
}

}  // namespace
