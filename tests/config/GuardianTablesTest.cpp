// The guardian tables: their load through the script component, every rule and message of
// the seven files, the number draw with its reseeding, the guardian queries with fixed rolls,
// and the sample data loaded by LoadAllScript.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "config/ConfigManager.h"
#include "config/GuardianTables.h"
#include "tests/config/ScriptTableFixture.h"

namespace velmora::test {
namespace {

// Hands out the values a test queues (0 once they run out) and keeps the seeds it is given.
class FixedRandom final : public IGuardianRandom {
 public:
  // Nothing is seeded here. A reseed leaves one more entry in the list, so the tests count reseeds
  // by the size of seeds.
  void Seed(std::uint32_t seed) override { seeds.push_back(seed); }
  int Next() override {
    // Counted before the queue is looked at, so a draw that finds the queue empty still counts.
    // Tests that expect no draw rely on this.
    ++draws;
    if (values.empty()) return 0;
    const int value = values.front();
    values.pop_front();
    return value;
  }

  // Values come out front first, in the order a test lists them. Assigning a new list drops
  // whatever an earlier case left behind.
  std::deque<int> values;
  std::vector<std::uint32_t> seeds;
  int draws = 0;
};

// A column file: the header line, then the rows, each line ending in "\r\n".
std::string Csv(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (const std::string_view line : lines) text.append(line).append("\r\n");
  return text;
}

// A row of the given number of cells, cell c holding 100 + c unless the test gives a cell.
std::string NumberedRow(int columns, const std::map<int, std::string>& cells) {
  // Only the separators between cells are written, with none after the last. NumberedRow(3, {{0,
  // "7"}}) gives "7,101,102", so a field that reads 102 must have come from column 2.
  std::string row;
  for (int column = 0; column < columns; ++column) {
    if (column != 0) row += ',';
    const auto given = cells.find(column);
    row += given != cells.end() ? given->second : std::to_string(100 + column);
  }
  return row;
}

// The values of an array field, copied out: fields of the packed records are not aligned, so
// no reference may bind to them or to their elements.
template <typename Array>
std::vector<int> Values(const Array* array) {
  // The length comes from the array type, which is why a pointer to the whole array is passed and
  // not one to its first element. The elements must be as wide as int: the copy moves
  // sizeof(Array) bytes into that many ints, so wider elements would run past the vector and
  // narrower ones would be packed together.
  std::vector<int> values(std::extent_v<Array>);
  std::memcpy(values.data(), array, sizeof(Array));
  return values;
}

// The script-table fixture with a fixed generator.
class GuardianTablesTest : public ScriptTableTest {
 protected:
  void SetUp() override {
    // Set before the base fixture comes up, so whatever runs from there on already finds the fixed
    // generator.
    ConfigureBase::SetRandomSource(&random_);
    ScriptTableTest::SetUp();
  }

  void TearDown() override {
    ScriptTableTest::TearDown();
    // The random source is shared by the tables and outlives the fixture, while random_ is
    // destroyed with it. Without this reset later tests would draw through a dangling pointer.
    ConfigureBase::SetRandomSource(nullptr);
  }

  FixedRandom random_;
};

// ---- Loading ----

TEST_F(GuardianTablesTest, CreateReportsEachOfItsFailures) {
  CConfigNewDemonInfo info;
  EXPECT_EQ(info.Create(nullptr), 0);
  EXPECT_EQ(info.Create("data\\scp\\NewDemonInfo.cse"), 0);  // no such file
  // Taking the loader away has to come last, because the missing-file case above needs one. The
  // same path then ends in a different message: with no loader the trace names pScript and not the
  // file.
  CConfigManager::SetScriptLoader(nullptr);
  EXPECT_EQ(info.Create("data\\scp\\NewDemonInfo.cse"), 0);
  EXPECT_EQ(trace_.lines, (std::vector<std::string>{
                              "ConfigureBase::Create(NULL==szScriptFileName)",
                              "ConfigureBase::Create(data\\scp\\NewDemonInfo.cse)",
                              "ConfigureBase::Create(NULL==pScript)",
                          }));
}

// Calls the two load callbacks directly, without Create, to show that a null column table is
// turned down by each table class itself. The refusal is a return of 0 with no line in the trace.
TEST_F(GuardianTablesTest, EveryTableRefusesAMissingColumnTable) {
  CConfigNewDemonInfo info;
  CConfigNewDemonPropertys properties;
  CConfigNewDemonSkills skills;
  CConfigNewDemonStartEquipment items;
  CConfigNewDemonLetter letters;
  CConfigNewDemonQuanlityInterval intervals;
  CConfigNewDemonQuanlitySkill qualitySkills;
  ConfigureBase* tables[] = {&info,    &properties, &skills,       &items,
                             &letters, &intervals,  &qualitySkills};
  for (ConfigureBase* table : tables) {
    EXPECT_EQ(table->OnScriptLoad(nullptr, nullptr, "x.cse"), 0);
    EXPECT_EQ(table->OnScriptReload(nullptr, nullptr, "x.cse"), 0);
  }
  // The base class itself accepts anything.
  ConfigureBase base;
  // A result of 1 from the base shows that the zeros above come from the overrides in the table
  // classes.
  EXPECT_EQ(base.OnScriptLoad(nullptr, nullptr, "x.cse"), 1);
  EXPECT_TRUE(trace_.lines.empty());
}

TEST_F(GuardianTablesTest, TheAggregateLoadsInOrderAndStopsAtTheFirstMissingFile) {
  // A file with a header and no rows is a valid, empty table, so these files let the load move on
  // to the next one.
  const std::string header = Csv({"id"});
  Write("data/scp/NewDemonInfo.cse", header);
  Write("data/scp/NewDemonLetter.cse", header);
  // NewDemonPropertys.cse is missing; the files after it are there but never read.
  for (const char* name : {"NewDemonSkills.cse", "NewDemonStartEquipment.cse",
                           "NewDemonQuanlityInterval.cse", "NewDemonQuanlitySkill.cse"}) {
    // The row of id 0 acts as a tripwire: the skill, star-ring and interval tables report such an
    // id, so reading one of those files too early would add a line to the trace.
    Write("data/scp/" + std::string(name), header + "0\r\n");
  }
  CConfigNewDemon guardian;
  EXPECT_EQ(guardian.Create(), 0);
  EXPECT_EQ(trace_.lines, (std::vector<std::string>{
                              "ConfigureBase::Create(data\\scp\\NewDemonPropertys.cse)"}));

  // With it in place the skills come next, and their row of id 0 and quality 0 fails them;
  // the files after the skills stay unread.
  trace_.lines.clear();
  Write("data/scp/NewDemonPropertys.cse", header);
  // The same object is created a second time and starts again from the first file. The skill row
  // has a single cell, so its quality reads as 0. The id gives a warning and the quality then
  // fails the file, which is why three lines are expected.
  EXPECT_EQ(guardian.Create(), 0);
  EXPECT_EQ(trace_.lines, (std::vector<std::string>{
                              "守护神技能(0)最好配为正整数!",
                              "守护神技能(0)品质(0)错误,麻烦检查!",
                              "ConfigureBase::Create(data\\scp\\NewDemonSkills.cse)",
                          }));
}

// ---- Levels ----

TEST_F(GuardianTablesTest, LevelsAreZeroToFourteenAndTheFirstOfARepeatWins) {
  // The messages follow file order: the rows of 15 and -1 are out of range, then the second 3 is a
  // repeat. None of them fails the load, so Create still returns 1.
  Write("data/scp/NewDemonInfo.cse", Csv({
                                         "5,1,2,3,4,5",  // the header row is never a level
                                         "3,31,32,33,34,35",
                                         "15,1,1,1,1,1",
                                         "-1,1,1,1,1,1",
                                         "14,141,142,143,144,145",
                                         "3,91,92,93,94,95",
                                         "0,1,2,3,4,5",
                                         "0,6,7,8,9,10",
                                     }));
  CConfigNewDemonInfo info;
  ASSERT_EQ(info.Create("data\\scp\\NewDemonInfo.cse"), 1);
  EXPECT_EQ(trace_.lines, (std::vector<std::string>{
                              "守护神等级设置有误[0,14]之间(data\\scp\\NewDemonInfo.cse)",
                              "守护神等级设置有误[0,14]之间(data\\scp\\NewDemonInfo.cse)",
                              "守护神等级[3]配置重复(data\\scp\\NewDemonInfo.cse)",
                          }));
  // Null has two causes here: 5 is a valid level without a row, since it stood in the header,
  // while 15 and -1 lie outside the range.
  EXPECT_EQ(info.GetLevelInfo(5), nullptr);
  EXPECT_EQ(info.GetLevelInfo(15), nullptr);
  EXPECT_EQ(info.GetLevelInfo(-1), nullptr);

  // The values are those of the first row of level 3; the 91 to 95 of its repeat were dropped. The
  // first cell fills both id and level.
  const NewDemonLevelInfo* three = info.GetLevelInfo(3);
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(three->id, 3);
  EXPECT_EQ(three->level, 3);
  EXPECT_EQ((std::vector<int>{three->col1, three->col2, three->col3, three->col4, three->col5}),
            (std::vector<int>{31, 32, 33, 34, 35}));
  ASSERT_NE(info.GetLevelInfo(14), nullptr);
  EXPECT_EQ(info.GetLevelInfo(14)->col5, 145);
  // Level 0 behaves differently from level 3: its repeat adds no message, and the later row
  // replaces the earlier one, so col1 is 6 and not 1.
  const NewDemonLevelInfo* zero = info.GetLevelInfo(0);
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(zero->col1, 6);
  EXPECT_EQ(zero->col5, 10);
}

// ---- Properties ----

TEST_F(GuardianTablesTest, PropertiesFillEveryFieldFromItsColumn) {
  // Both texts are longer than what is kept of them: 40 characters are cut to 31 and 300 to 255,
  // each followed by a terminator.
  const std::string longName(40, 'n');
  const std::string longDescription(300, 'd');
  Write("data/scp/NewDemonPropertys.cse",
        Csv({"id", NumberedRow(29, {{0, "7"}, {1, longName}, {2, longDescription}})}));
  CConfigNewDemonPropertys properties;
  ASSERT_EQ(properties.Create("data\\scp\\NewDemonPropertys.cse"), 1);
  EXPECT_TRUE(trace_.lines.empty());
  const NewDemonProperty* property = properties.GetProperty(7);
  ASSERT_NE(property, nullptr);
  EXPECT_EQ(property->id, 7);
  EXPECT_EQ(property->col3, 103);
  EXPECT_EQ(property->col4, 104);
  EXPECT_EQ(std::string(property->name), std::string(31, 'n'));
  // The name field is larger than the 32 bytes the copy may use, so the byte just past them must
  // still be zero.
  EXPECT_EQ(property->name[32], '\0');
  EXPECT_EQ(std::string(property->description), std::string(255, 'd'));
  // Column 5 holds 105, which is not 1, so the flag is 1. The int{} makes a copy, because
  // EXPECT_EQ takes its arguments by reference and a packed field may be unaligned.
  EXPECT_EQ(int{property->col5IsNotOne}, 1);
  EXPECT_EQ(int{property->col6}, 106);
  EXPECT_EQ(Values(&property->valueBounds), (std::vector<int>{107, 108, 109, 110, 111, 112}));
  EXPECT_EQ(Values(&property->col13), (std::vector<int>{113, 114, 115, 116, 117}));
  EXPECT_EQ(Values(&property->col18), (std::vector<int>{118, 119, 120, 121, 122}));
  EXPECT_EQ(Values(&property->col23), (std::vector<int>{123, 124, 125, 126, 127, 128}));
  // 100 is what NumberedRow puts in column 0 by default; finding nothing there shows that the
  // record is filed under the given id alone.
  EXPECT_EQ(properties.GetProperty(100), nullptr);
}

TEST_F(GuardianTablesTest, PropertyRulesWarnAndStoreAllTheSame) {
  // Builds columns 0 to 12. The bounds argument supplies the six cells 7 to 12 as one string, and
  // the columns after them are left out of the row.
  const auto row = [](const char* id, const char* column5, const char* bounds) {
    return std::string(id) + ",name,text,3,4," + column5 + ",6," + bounds;
  };
  Write("data/scp/NewDemonPropertys.cse", Csv({"id",
                                               row("1", "1", "0,5,5,7,9,11"),
                                               row("2", "0", "9,1,2,3,4,5"),
                                               row("3", "2", "1,2,3,3,2,9"),
                                               row("0", "1", "1,2,3,4,5,6"),
                                               row("2", "1", "9,1,2,3,4,5")}));
  CConfigNewDemonPropertys properties;
  ASSERT_EQ(properties.Create("data\\scp\\NewDemonPropertys.cse"), 1);
  // Interval k runs from bound k-1 to bound k, counted from 1, and has to rise. In row 1 the
  // bounds 0,5,5 give interval 2 as [5,5]; in row 3 the bounds 3,3,2 give intervals 3 and 4. The
  // check begins at interval 2, so the leading 9,1 of property 2 adds no line.
  EXPECT_EQ(trace_.lines, (std::vector<std::string>{
                              "守护神属性(1)数值区间[2][5,5]错误,麻烦检查!",
                              "守护神属性(3)数值区间[3][3,3]错误,麻烦检查!",
                              "守护神属性(3)数值区间[4][3,2]错误,麻烦检查!",
                              "守护神属性(property=0)ID最好配为正整数!",
                          }));
  // Bounds are stored as read, column 5 holding 1 gives 0, and a repeated id overwrites.
  ASSERT_NE(properties.GetProperty(1), nullptr);
  EXPECT_EQ(Values(&properties.GetProperty(1)->valueBounds),
            (std::vector<int>{0, 5, 5, 7, 9, 11}));
  EXPECT_EQ(int{properties.GetProperty(1)->col5IsNotOne}, 0);
  ASSERT_NE(properties.GetProperty(3), nullptr);
  EXPECT_EQ(int{properties.GetProperty(3)->col5IsNotOne}, 1);
  ASSERT_NE(properties.GetProperty(2), nullptr);
  // The first row of id 2 has 0 in column 5 and would give a flag of 1. The 0 found here can only
  // come from the second row, which proves the overwrite.
  EXPECT_EQ(int{properties.GetProperty(2)->col5IsNotOne}, 0);
  // The warning about id 0 does not keep the row out: it is stored and can be looked up like the
  // others.
  ASSERT_NE(properties.GetProperty(0), nullptr);
  EXPECT_EQ(properties.GetProperty(0)->id, 0);
}

// ---- Skills ----

TEST_F(GuardianTablesTest, SkillsFillEveryFieldFromItsColumn) {
  Write("data/scp/NewDemonSkills.cse",
        Csv({"id", NumberedRow(43, {{0, "501"}, {1, "Fire"}, {2, "Burns"}, {3, "4"}})}));
  CConfigNewDemonSkills skills;
  ASSERT_EQ(skills.Create("data\\scp\\NewDemonSkills.cse"), 1);
  EXPECT_TRUE(trace_.lines.empty());
  const NewDemonSkill* skill = skills.GetSkill(501);
  ASSERT_NE(skill, nullptr);
  EXPECT_EQ(skill->id, 501);
  EXPECT_EQ(skill->quality, 4);
  EXPECT_STREQ(skill->name, "Fire");
  EXPECT_STREQ(skill->description, "Burns");
  // The braces copy the single-column fields into a vector, which keeps references off the packed
  // record and compares them in one go.
  EXPECT_EQ((std::vector<int>{skill->col4, skill->col5, skill->col6, skill->col7, skill->col8,
                              skill->col9, skill->col10, skill->col27, skill->col41,
                              skill->col42}),
            (std::vector<int>{104, 105, 106, 107, 108, 109, 110, 127, 141, 142}));
  EXPECT_EQ(Values(&skill->col11), (std::vector<int>{111, 112, 113, 114, 115, 116}));
  EXPECT_EQ(Values(&skill->col17), (std::vector<int>{117, 118, 119, 120, 121}));
  // This array is indexed from 1: its five columns 22 to 26 land in elements 1 to 5, and element 0
  // has no column and stays 0. The arrays at columns 33 and 37 follow the same pattern with four
  // columns each.
  EXPECT_EQ(Values(&skill->col22), (std::vector<int>{0, 122, 123, 124, 125, 126}));
  EXPECT_EQ(Values(&skill->qualityWeights), (std::vector<int>{128, 129, 130, 131, 132}));
  EXPECT_EQ(Values(&skill->col33), (std::vector<int>{0, 133, 134, 135, 136}));
  EXPECT_EQ(Values(&skill->col37), (std::vector<int>{0, 137, 138, 139, 140}));
  // The default follows the quality column and not the weights. Skill 501 has weight 128 for
  // quality 1, yet quality 1 has no default, because the skill's own quality is 4.
  EXPECT_EQ(skills.GetDefaultSkillId(4), 501);
  EXPECT_EQ(skills.GetDefaultSkillId(1), 0);
}

// The draw lists of the five qualities as (skill id, weight) pairs.
std::vector<std::vector<std::pair<int, int>>> DrawLists(const CConfigNewDemonSkills& skills) {
  std::vector<std::vector<std::pair<int, int>>> lists;
  for (int quality = 1; quality <= 5; ++quality) {
    // The reference is used up before the next emplace_back, which may move the lists. Quality q
    // ends up at index q - 1 of the result.
    auto& list = lists.emplace_back();
    for (const SkillWeight& entry : skills.GetSkillWeights(quality)) {
      list.emplace_back(entry.skillId, entry.weight);
    }
  }
  return lists;
}

// Columns 0..3 and the five weights at 28..32 of a skill row.
std::string SkillRow(const char* id, const char* quality, std::vector<int> weights) {
  // The weights vector must hold at least five values, since the loop below reads weights[0] to
  // weights[4] unchecked. Weight k lands in column 28 + k and counts for quality k + 1, so {0, 30,
  // 0, 0, 5} puts the skill in the lists of qualities 2 and 5.
  std::map<int, std::string> cells = {{0, id}, {1, "s"}, {2, "d"}, {3, quality}};
  for (int k = 0; k < 5; ++k) cells[28 + k] = std::to_string(weights[k]);
  return NumberedRow(43, cells);
}

TEST_F(GuardianTablesTest, SkillWeightsFillTheDrawListsInFileOrder) {
  Write("data/scp/NewDemonSkills.cse", Csv({"id",
                                            SkillRow("301", "2", {0, 30, 0, 0, 5}),
                                            SkillRow("0", "2", {0, 10, 0, 0, 0}),
                                            SkillRow("302", "5", {-4, 20, 0, 0, 0}),
                                            SkillRow("301", "3", {1, 0, 0, 0, 0})}));
  CConfigNewDemonSkills skills;
  ASSERT_EQ(skills.Create("data\\scp\\NewDemonSkills.cse"), 1);
  // An id of 0 gives a warning and nothing more: the row is stored, and its weight enters the draw
  // list as the pair (0, 10).
  EXPECT_EQ(trace_.lines, (std::vector<std::string>{"守护神技能(0)最好配为正整数!"}));
  // The repeated 301 replaces its record but its first row's entries stay.
  using List = std::vector<std::pair<int, int>>;
  // A weight of 0 or below adds no entry, so the -4 of skill 302 leaves the list of quality 1 to
  // the single 301 from the last row. Within a list the order is that of the rows, which the draw
  // depends on when it adds up the weights.
  EXPECT_EQ(DrawLists(skills),
            (std::vector<List>{{{301, 1}}, {{301, 30}, {0, 10}, {302, 20}}, {}, {}, {{301, 5}}}));
  ASSERT_NE(skills.GetSkill(301), nullptr);
  EXPECT_EQ(skills.GetSkill(301)->quality, 3);
  ASSERT_NE(skills.GetSkill(0), nullptr);
  // The first row of a quality sets its default, and later rows do not move it. Skill 301 stays
  // the default of quality 2 although its record now says quality 3, and it becomes the default of
  // quality 3 as well.
  EXPECT_EQ(skills.GetDefaultSkillId(2), 301);
  EXPECT_EQ(skills.GetDefaultSkillId(3), 301);
  EXPECT_EQ(skills.GetDefaultSkillId(5), 302);
}

TEST_F(GuardianTablesTest, ASkillQualityOutsideOneToFiveFailsTheFile) {
  // The bad row stands between two good ones, so the test can tell what was kept before it from
  // what was skipped after it.
  Write("data/scp/NewDemonSkills.cse", Csv({"id",
                                            SkillRow("301", "2", {0, 30, 0, 0, 0}),
                                            SkillRow("302", "6", {0, 40, 0, 0, 0}),
                                            SkillRow("303", "1", {10, 0, 0, 0, 0})}));
  CConfigNewDemonSkills skills;
  // A failed load is not rolled back. Create returns 0, yet the table keeps what it had read up to
  // that point, as the lookups below show.
  EXPECT_EQ(skills.Create("data\\scp\\NewDemonSkills.cse"), 0);
  EXPECT_EQ(trace_.lines, (std::vector<std::string>{
                              "守护神技能(302)品质(6)错误,麻烦检查!",
                              "ConfigureBase::Create(data\\scp\\NewDemonSkills.cse)",
                          }));
  // The rows before it are in; the bad one is half filled; the ones after it never read.
  EXPECT_NE(skills.GetSkill(301), nullptr);
  ASSERT_NE(skills.GetSkill(302), nullptr);
  EXPECT_EQ(skills.GetSkill(302)->quality, 6);
  // The row gives column 4 the value 104. Reading 0 here shows that the record is stored and its
  // quality set first, and that the check then stops the row before the next column.
  EXPECT_EQ(int{skills.GetSkill(302)->col4}, 0);
  EXPECT_EQ(skills.GetSkill(303), nullptr);
  // The one entry is that of 301. The weight 40 of skill 302 was not added, as the row was
  // abandoned before its weights.
  EXPECT_EQ(skills.GetSkillWeights(2).size(), 1u);
}

TEST_F(GuardianTablesTest, AReloadStartsTheSkillsAfresh) {
  Write("data/scp/NewDemonSkills.cse", Csv({"id", SkillRow("301", "2", {0, 30, 0, 0, 0})}));
  CConfigNewDemonSkills skills;
  ASSERT_EQ(skills.Create("data\\scp\\NewDemonSkills.cse"), 1);
  // No second Create follows: the lookups below see the new file as soon as Change returns.
  Change("data/scp/NewDemonSkills.cse", Csv({"id", SkillRow("401", "1", {50, 0, 0, 0, 0}),
                                             SkillRow("402", "1", {0, 0, 0, 0, 0})}));
  EXPECT_EQ(skills.GetSkill(301), nullptr);
  EXPECT_NE(skills.GetSkill(402), nullptr);
  // Records, draw lists and defaults must all be emptied together. An entry of 301 left in the
  // list could otherwise be drawn although its record is gone.
  EXPECT_TRUE(skills.GetSkillWeights(2).empty());
  // Skill 402 has a record but no weight above 0, so 401 is the one entry.
  EXPECT_EQ(skills.GetSkillWeights(1).size(), 1u);
  EXPECT_EQ(skills.GetDefaultSkillId(2), 0);
  EXPECT_EQ(skills.GetDefaultSkillId(1), 401);
}

// ---- Star-ring items ----

TEST_F(GuardianTablesTest, StarRingItemsCheckTheirIdAndQuality) {
  const std::string longName(40, 'r');
  // After id, quality and two single columns come five pairs in columns 4 to 13, then the name and
  // the description. The rows of 603, 0 and -3 stop after four cells, which is allowed.
  Write("data/scp/NewDemonStartEquipment.cse",
        Csv({"id",
             "601,3,12,13,21,22,31,32,41,42,51,52,61,62,Ring," + std::string(300, 'x'),
             "602,0,1,1,1,1,1,1,1,1,1,1,1,1," + longName + ",y",
             "603,6,1,1",
             "0,2,1,1",
             "-3,2,1,1"}));
  CConfigNewDemonStartEquipment items;
  ASSERT_EQ(items.Create("data\\scp\\NewDemonStartEquipment.cse"), 1);
  // A bad quality and a bad id are handled differently. Quality 0 or 6 is reported as read, and
  // the item is stored with quality 1; an id of 0 or below is reported and its row dropped. Create
  // returns 1 in both cases.
  EXPECT_EQ(trace_.lines, (std::vector<std::string>{
                              "星环物品(602)品质[0]配置错误,麻烦检查",
                              "星环物品(603)品质[6]配置错误,麻烦检查",
                              "星环物品(0)配置错误",
                              "星环物品(-3)配置错误",
                          }));
  const NewDemonStarRingItem* ring = items.GetStarRingItem(601);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ((std::vector<int>{ring->id, ring->quality, ring->col2, ring->col3}),
            (std::vector<int>{601, 3, 12, 13}));
  // The pairs are split over two arrays: 21,22 gives pairFirst[0] and pairSecond[0], 31,32 gives
  // the elements at index 1, and so on.
  EXPECT_EQ(Values(&ring->pairFirst), (std::vector<int>{21, 31, 41, 51, 61}));
  EXPECT_EQ(Values(&ring->pairSecond), (std::vector<int>{22, 32, 42, 52, 62}));
  // No column feeds this array; it has to stay zero even in a row that fills all the others.
  EXPECT_EQ(Values(&ring->reserved), (std::vector<int>(5, 0)));
  EXPECT_STREQ(ring->name, "Ring");
  EXPECT_EQ(std::string(ring->description), std::string(255, 'x'));
  ASSERT_NE(items.GetStarRingItem(602), nullptr);
  EXPECT_EQ(items.GetStarRingItem(602)->quality, 1);
  EXPECT_EQ(std::string(items.GetStarRingItem(602)->name), std::string(31, 'r'));
  ASSERT_NE(items.GetStarRingItem(603), nullptr);
  EXPECT_EQ(items.GetStarRingItem(603)->quality, 1);
  EXPECT_EQ(items.GetStarRingItem(0), nullptr);
  EXPECT_EQ(items.GetStarRingItem(-3), nullptr);
}

// ---- Letters ----

TEST_F(GuardianTablesTest, LettersFillTheirSlotsAndKeepThemOnAReload) {
  // A letter has fifteen columns: id, name, two single values, five weights for each of two sets,
  // and a last single value. Ids run from 1 to 5, so the rows of 0 and 6 are reported and skipped
  // while the load goes on.
  Write("data/scp/NewDemonLetter.cse",
        Csv({"id", NumberedRow(15, {{0, "2"}, {1, std::string(40, 'L')}}),
             "4,Four,42,43,1,1,1,1,1,2,2,2,2,2,414", "0,Zero", "6,Six"}));
  CConfigNewDemonLetter letters;
  ASSERT_EQ(letters.Create("data\\scp\\NewDemonLetter.cse"), 1);
  EXPECT_EQ(trace_.lines,
            (std::vector<std::string>{"书简ID(0)配置错误", "书简ID(6)配置错误"}));
  const NewDemonLetterInfo* two = letters.GetLetter(2);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->id, 2);
  EXPECT_EQ(std::string(two->name), std::string(31, 'L'));
  EXPECT_EQ(two->name[32], '\0');
  EXPECT_EQ((std::vector<int>{two->col2, two->col3, two->col14}),
            (std::vector<int>{102, 103, 114}));
  EXPECT_EQ(Values(&two->weightsA), (std::vector<int>{104, 105, 106, 107, 108}));
  EXPECT_EQ(Values(&two->weightsB), (std::vector<int>{109, 110, 111, 112, 113}));
  // Letter 5 has no row, yet its slot exists and carries its id. A null result therefore means an
  // id outside 1 to 5, not a letter missing from the file.
  EXPECT_EQ(letters.GetLetter(5)->id, 5);
  EXPECT_EQ(letters.GetLetter(0), nullptr);
  EXPECT_EQ(letters.GetLetter(6), nullptr);

  // The new row for letter 4 stops after column 3. The columns it lacks are stored as 0 and do not
  // keep their old values, so col14 goes from 414 to 0.
  Change("data/scp/NewDemonLetter.cse", Csv({"id", "4,Fourth,7,8"}));
  EXPECT_EQ(letters.GetLetter(2)->col2, 102);  // not in the new file: kept
  EXPECT_STREQ(letters.GetLetter(4)->name, "Fourth");
  EXPECT_EQ(letters.GetLetter(4)->col2, 7);
  EXPECT_EQ(letters.GetLetter(4)->col14, 0);
}

// ---- Quality intervals and quality skills ----

TEST_F(GuardianTablesTest, QualityIntervalsFillTheirRowAndSkipOthers) {
  // The first cell picks the quality and the five after it are the weights at positions 1 to 5.
  // Rows for qualities outside 1 to 5 are reported and skipped without failing the load.
  Write("data/scp/NewDemonQuanlityInterval.cse",
        Csv({"q", "1,11,12,13,14,15", "3,31,32,33,34,35", "0,9,9,9,9,9", "6,9,9,9,9,9"}));
  CConfigNewDemonQuanlityInterval intervals;
  ASSERT_EQ(intervals.Create("data\\scp\\NewDemonQuanlityInterval.cse"), 1);
  EXPECT_EQ(trace_.lines,
            (std::vector<std::string>{"品质区间(0)配置错误", "品质区间(6)配置错误"}));
  EXPECT_EQ(intervals.GetWeight(1, 1), 11);
  EXPECT_EQ(intervals.GetWeight(1, 5), 15);
  EXPECT_EQ(intervals.GetWeight(3, 2), 32);
  // Quality 2 has no row yet, and its weights read as 0 without a message.
  EXPECT_EQ(intervals.GetWeight(2, 2), 0);

  // Unlike the letters, this table is cleared on a reload: quality 1 is not in the new file and
  // its weight drops from 11 to 0.
  Change("data/scp/NewDemonQuanlityInterval.cse", Csv({"q", "2,1,2,3,4,5"}));
  EXPECT_EQ(intervals.GetWeight(1, 1), 0);
  EXPECT_EQ(intervals.GetWeight(2, 5), 5);
}

// The entries of a quality as (quality, skill id, weight).
std::vector<std::vector<int>> Entries(const CConfigNewDemonQuanlitySkill& table, int quality) {
  std::vector<std::vector<int>> entries;
  for (const QualitySkillEntry& entry : table.GetEntries(quality)) {
    entries.push_back({entry.quality, entry.skillId, entry.weight});
  }
  return entries;
}

TEST_F(GuardianTablesTest, QualitySkillRowsAppendTheirPairs) {
  // A row is a quality, a count, and then that many pairs of skill id and weight. In the second
  // row the count of 1 leaves 999,999 unread, and counts of 0 and -1 take no pair at all.
  Write("data/scp/NewDemonQuanlitySkill.cse", Csv({"q",
                                                   "3,2,701,40,702,60",
                                                   "3,1,703,5,999,999",
                                                   "2,0,801,50",
                                                   "2,-1,802,50",
                                                   "4,3,0,10,901,20",
                                                   "5,9,951,30",
                                                   "7,1,1,1"}));
  CConfigNewDemonQuanlitySkill table;
  ASSERT_EQ(table.Create("data\\scp\\NewDemonQuanlitySkill.cse"), 1);
  EXPECT_EQ(trace_.lines, (std::vector<std::string>{"品质区间(7)配置错误"}));
  // Rows of the same quality add to one list in file order, so 703 follows the two pairs of the
  // first row.
  EXPECT_EQ(Entries(table, 3),
            (std::vector<std::vector<int>>{{3, 701, 40}, {3, 702, 60}, {3, 703, 5}}));
  // The first usable skill id stays the default; the later 702 and 703 do not replace it.
  EXPECT_EQ(table.GetDefaultSkillId(3), 701);
  EXPECT_TRUE(table.GetEntries(2).empty());
  EXPECT_EQ(table.GetDefaultSkillId(2), 0);
  // A skill id below 1 is listed but does not stay the default. The row holds two of the
  // three pairs its count asks for; the missing one is not invented.
  EXPECT_EQ(Entries(table, 4), (std::vector<std::vector<int>>{{4, 0, 10}, {4, 901, 20}}));
  EXPECT_EQ(table.GetDefaultSkillId(4), 901);
  // Nine pairs asked for, one there.
  EXPECT_EQ(Entries(table, 5), (std::vector<std::vector<int>>{{5, 951, 30}}));
}

// ---- RandomRange ----

TEST_F(GuardianTablesTest, RandomRangeScalesTheGeneratorValueIntoTheRange) {
  // RandomRange takes the upper bound before the lower one, and the fields keep that order.
  struct Case {
    int value;
    int upper;
    int lower;
    int expected;
  };
  // The result is lower + value * (upper - lower) / 32768, rounded towards zero. For 16384 in
  // 1..10000 that is 1 + 4999 = 5000. The upper bound is not reached when it is the larger one:
  // 32767 gives 9999. With the bounds reversed the offset is negative, so 16384 with upper -10 and
  // lower 10 gives 10 - 10 = 0.
  const Case cases[] = {
      {0, 10000, 1, 1},      {32767, 10000, 1, 9999}, {16384, 10000, 1, 5000},
      {32767, 5, 5, 5},      {32767, 6, 5, 5},        {0, 0, 1, 1},
      {32767, 0, 1, 1},      {32767, 200, 1, 199},    {16384, -10, 10, 0},
  };
  // No file is loaded, because the scaling needs nothing from the table; the letter table merely
  // gives access to the method.
  CConfigNewDemonLetter table;
  for (const Case& c : cases) {
    random_.values = {c.value};
    EXPECT_EQ(table.RandomRange(c.upper, c.lower), c.expected)
        << c.value << " in " << c.lower << ".." << c.upper;
  }
}

// The calls are counted per table. With one shared counter the first loop would already reseed
// halfway through, as it makes 20000 calls in all.
TEST_F(GuardianTablesTest, RandomRangeReseedsOnEveryTenThousandAndFirstCallOfATable) {
  CConfigNewDemonSkills first;
  CConfigNewDemonLetter second;
  for (int call = 0; call < 10000; ++call) {
    first.RandomRange(10000, 1);
    second.RandomRange(10000, 1);
  }
  EXPECT_TRUE(random_.seeds.empty());
  first.RandomRange(10000, 1);
  EXPECT_EQ(random_.seeds.size(), 1u);
  // The count starts again at a reseed: 10000 more calls pass without one, and the next call
  // brings it.
  for (int call = 0; call < 10000; ++call) first.RandomRange(10000, 1);
  EXPECT_EQ(random_.seeds.size(), 1u);
  first.RandomRange(10000, 1);
  second.RandomRange(10000, 1);
  EXPECT_EQ(random_.seeds.size(), 3u);
  // That is 20000 + 1 + 10000 + 2 calls. A call that reseeds still draws exactly once.
  EXPECT_EQ(random_.draws, 30003);
}

// A plain TEST and not a TEST_F, so no FixedRandom is installed and the draws come from the
// generator used when the source is null.
TEST(GuardianRandomRangeTest, TheProcessGeneratorNeverGivesZeroOrTenThousand) {
  CConfigNewDemonInfo table;
  // Both start at the values the rolls must not reach, so the first valid roll replaces each of
  // them.
  int lowest = 10000;
  int highest = 0;
  // Past a reseed, so both the generator as the process left it and the reseeded one count.
  for (int call = 0; call < 30000; ++call) {
    const int roll = table.RandomRange(10000, 1);
    lowest = std::min(lowest, roll);
    highest = std::max(highest, roll);
  }
  EXPECT_GE(lowest, 1);
  EXPECT_LE(highest, 9999);
  // About one roll in a hundred falls below 100, and as many above 9900. Over 30000 rolls a miss
  // at either end is practically impossible, so these checks do not make the test unstable.
  EXPECT_LT(lowest, 100);  // the range is covered, not stuck at one end
  EXPECT_GT(highest, 9900);
}

// ---- The guardian queries ----

// A guardian configuration loaded from small files that the draws are tested on.
class GuardianQueryTest : public GuardianTablesTest {
 protected:
  void SetUp() override {
    GuardianTablesTest::SetUp();
    // A fatal failure inside the parent's SetUp returns from that function alone. Without this
    // check the rest would run on a fixture that was not set up.
    if (HasFatalFailure()) return;
    Write("data/scp/NewDemonInfo.cse", Csv({"level", "1,11,12,13,14,15"}));
    Write("data/scp/NewDemonPropertys.cse", Csv({"id", "5,Power,Adds power,1,2,1,0,1,2,3,4,5,6"}));
    Write("data/scp/NewDemonSkills.cse",
          Csv({"id",
               // Quality 2's default is 300, which is not in its draw list.
               SkillRow("300", "2", {0, 0, 0, 0, 0}),
               SkillRow("301", "2", {0, 2000, 0, 0, 0}),
               SkillRow("302", "2", {0, 3000, 0, 0, 0}),
               SkillRow("101", "1", {600, 0, 0, 0, 0}),
               // Quality 3 has no skill of its own, only 102's entry.
               SkillRow("102", "1", {0, 0, 500, 0, 0})}));
    Write("data/scp/NewDemonStartEquipment.cse", Csv({"id", "601,3,1,1"}));
    // The first five weights add up to 1000, 3000 and 6000. The second set has its whole weight of
    // 100 at position 3.
    Write("data/scp/NewDemonLetter.cse",
          Csv({"id", "2,Second,21,22,1000,2000,3000,0,0,0,0,100,0,0,214"}));
    Write("data/scp/NewDemonQuanlityInterval.cse",
          Csv({"q", "1,5,6,7,8,9", "2,10,20,30,40,0"}));
    Write("data/scp/NewDemonQuanlitySkill.cse", Csv({"q", "3,2,701,40,702,60"}));
    ASSERT_EQ(guardian_.Create(), 1);
    // A message at load would mean that the sample rows break a rule and the queries test
    // something else. The front() is evaluated only when the assertion fails, so it is not called
    // on an empty list.
    ASSERT_TRUE(trace_.lines.empty()) << trace_.lines.front();
  }

  // The skill id of a skill pointer, 0 for null.
  static int IdOf(const NewDemonSkill* skill) { return skill != nullptr ? skill->id : 0; }

  CConfigNewDemon guardian_;
  // The queries go through the interface, as a caller of the configuration would make them; the
  // concrete object is needed for Create.
  IConfigNewDemon& config_ = guardian_;
};

TEST_F(GuardianQueryTest, LookupsFindTheStoredRecords) {
  ASSERT_NE(config_.GetLevelInfo(1), nullptr);
  EXPECT_EQ(config_.GetLevelInfo(1)->col1, 11);
  EXPECT_EQ(config_.GetLevelInfo(2), nullptr);
  ASSERT_NE(config_.GetProperty(5), nullptr);
  EXPECT_STREQ(config_.GetProperty(5)->name, "Power");
  EXPECT_EQ(config_.GetProperty(6), nullptr);
  EXPECT_EQ(IdOf(config_.GetSkill(302)), 302);
  EXPECT_EQ(config_.GetSkill(303), nullptr);
  ASSERT_NE(config_.GetStarRingItem(601), nullptr);
  EXPECT_EQ(config_.GetStarRingItem(601)->quality, 3);
  EXPECT_EQ(config_.GetStarRingItem(602), nullptr);

  EXPECT_EQ(config_.GetLetterCol2(2), 21);
  EXPECT_EQ(config_.GetLetterCol3(2), 22);
  EXPECT_EQ(config_.GetLetterCol14(2), 214);
  // Letter 3 is valid but has no row and gives 0, whereas a number outside 1 to 5 gives -1.
  // Callers can tell the two apart.
  EXPECT_EQ(config_.GetLetterCol2(3), 0);
  EXPECT_EQ(config_.GetLetterCol2(0), -1);
  EXPECT_EQ(config_.GetLetterCol3(-5), -1);
  EXPECT_EQ(config_.GetLetterCol14(6), -1);

  EXPECT_EQ(config_.GetQualityWeight(2, 4), 40);
  EXPECT_EQ(config_.GetQualityWeight(0, 7), 5);   // both replaced by 1
  EXPECT_EQ(config_.GetQualityWeight(2, 9), 10);  // column replaced by 1
  EXPECT_EQ(config_.GetQualityWeight(4, 4), 0);   // no row for quality 4

  for (const int value : {0, 1, -1, 123456}) {
    EXPECT_EQ(config_.ReservedLetterQuery(value), 0);
    EXPECT_EQ(config_.ReservedStarRingQuery(value), 0);
    EXPECT_EQ(config_.ReservedQuery(value), 0);
  }
  EXPECT_EQ(random_.draws, 0);
}

TEST_F(GuardianQueryTest, RandomSkillWalksTheRunningSums) {
  struct Case {
    int quality;
    int roll;
    int expected;
  };
  // The first entry whose running sum is greater than the roll wins, so a skill of weight 2000 at
  // the head of the list covers the rolls 1 to 1999. If no sum is greater, the default of the
  // quality is used.
  const Case cases[] = {
      {2, 1999, 301},  // 1999 < 2000
      {2, 2000, 302},  // the sums are 2000 and 5000
      {2, 2500, 302},
      {2, 4999, 302},
      {2, 5000, 300},  // no sum exceeds it: the default
      {2, 9000, 300},
      {9, 100, 101},  // quality 9 counts as 1
      {1, 600, 101},  // the default, which is also the only entry
      {3, 100, 102},
      {3, 9000, 102},  // no default of its own: the first entry's skill stands in
      {4, 100, 0},     // empty list, no default: no skill
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IdOf(config_.RandomSkill(c.quality, c.roll)), c.expected)
        << c.quality << " / " << c.roll;
  }
  // A roll above 0 is used as given, without touching the generator.
  EXPECT_EQ(random_.draws, 0);

  // A roll of 0 or below is drawn: 8192 of 32768 gives 1 + 2499 = 2500.
  random_.values = {8192, 8192};
  EXPECT_EQ(IdOf(config_.RandomSkill(2, 0)), 302);
  EXPECT_EQ(IdOf(config_.RandomSkill(2, -7)), 302);
  EXPECT_EQ(random_.draws, 2);
}

TEST_F(GuardianQueryTest, RandomLetterQualityWalksTheLetterWeights) {
  struct Case {
    int letter;
    int second;
    int roll;
    int expected;
  };
  // The second argument chooses the weights: 0 takes the first set, and both 1 and 7 take the
  // other. The result is the position, from 1, at which the running sum passes the roll. With sums
  // 1000, 3000, 6000 a roll of 2999 gives 2 and 3000 gives 3; 6000 passes the end and gives 1.
  const Case cases[] = {
      {6, 0, 50, 1},     {0, 1, 50, 1},  // not a letter
      {2, 1, 50, 3},                     // weightsB 0, 0, 100, 0, 0
      {2, 7, 99, 3},     {2, 1, 100, 1},  {2, 0, 999, 1}, {2, 0, 1000, 2},
      {2, 0, 2999, 2},   {2, 0, 3000, 3}, {2, 0, 5999, 3}, {2, 0, 6000, 1},
      {3, 0, 1, 1},  // a letter without a row weighs nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(config_.RandomLetterQuality(c.letter, c.second, c.roll), c.expected)
        << c.letter << " / " << c.second << " / " << c.roll;
  }
  EXPECT_EQ(random_.draws, 0);

  // 9831 of 32768 gives 1 + 2999 = 3000.
  random_.values = {9831};
  // The roll of 3000 sits exactly on the second sum, which is not greater than it, so the walk
  // moves on to position 3.
  EXPECT_EQ(config_.RandomLetterQuality(2, 0, 0), 3);
  EXPECT_EQ(config_.RandomLetterQuality(6, 0, 0), 1);  // no draw for a bad letter
  EXPECT_EQ(random_.draws, 1);
}

TEST_F(GuardianQueryTest, RandomQualitySumsTheRowsOfTheGivenQualities) {
  struct Case {
    std::vector<int> qualities;
    int value;  // of the generator
    int expected;
  };
  const Case cases[] = {
      // Row 2 twice: position sums 20, 40, 60, 80, 0, total 200; roll 1 + value * 199 / 32768.
      {{2, 2}, 0, 1},      // roll 1
      {{2, 2}, 3128, 1},   // roll 19
      {{2, 2}, 3129, 2},   // roll 20: not below 20, below 60
      {{2, 2}, 11362, 3},  // roll 70: 20, 60, 120
      {{2, 2}, 32767, 4},  // roll 199: 120, 200
      // Rows 1 and 2: sums 15, 26, 37, 48, 9, total 135; roll 1 + value * 134 / 32768.
      {{1, 2}, 32767, 5},  // roll 134: 126, 135
      {{}, 32767, 1},      // total 0: roll 1
      {{3}, 32767, 1},     // a row the file left out: total 0
  };
  for (const Case& c : cases) {
    // One queued value per case. A second draw in the same case would get 0 and show up in the
    // count checked after the loop.
    random_.values = {c.value};
    EXPECT_EQ(config_.RandomQuality(c.qualities.data(), static_cast<int>(c.qualities.size())),
              c.expected)
        << c.value;
  }
  // Eight cases, eight draws: an empty list and a total of 0 draw as well, and their result of 1
  // is what remains when no sum passes the roll.
  EXPECT_EQ(random_.draws, 8);

  // Any quality outside 1..5 gives 1 without a draw.
  const int bad[] = {1, 7};
  // The bad quality is placed last in one array and first in the other, so all entries have to be
  // checked before the draw and not just the first.
  const int badFirst[] = {0, 2};
  EXPECT_EQ(config_.RandomQuality(bad, 2), 1);
  EXPECT_EQ(config_.RandomQuality(badFirst, 2), 1);
  EXPECT_EQ(random_.draws, 8);
}

TEST_F(GuardianQueryTest, RandomQualitySkillIdWalksTheQualityList) {
  struct Case {
    int quality;
    int value;  // roll 1 + value * 9999 / 32768
    int expected;
  };
  // Quality 3 has the sums 40 and 100 while the roll can go up to 9999, so most rolls pass both
  // and end at the default 701.
  const Case cases[] = {
      {3, 0, 701},      // roll 1
      {3, 125, 701},    // roll 39
      {3, 128, 702},    // roll 40: not below 40, below 100
      {3, 322, 702},    // roll 99
      {3, 325, 701},    // roll 100: no sum exceeds it, the default
      {3, 32767, 701},  // roll 9999
      {4, 0, 0},        // no list, no default
      {0, 0, 0},        // quality 0 counts as 1, which has no list
  };
  for (const Case& c : cases) {
    // Assigning replaces the queue, so a value that a case leaves undrawn cannot slip into the
    // next one.
    random_.values = {c.value};
    EXPECT_EQ(config_.RandomQualitySkillId(c.quality), c.expected)
        << c.quality << " / " << c.value;
  }
}

TEST_F(GuardianQueryTest, EachDrawCountsOnTheTableItReads) {
  const int qualities[] = {2};
  // The roll arguments are 0 so that the queries draw for themselves; a given roll would not count
  // as a draw. If two of the four queries shared a counter, it would reseed before the loop ends.
  for (int call = 0; call < 10000; ++call) {
    config_.RandomSkill(2, 0);
    config_.RandomLetterQuality(2, 0, 0);
    config_.RandomQuality(qualities, 1);
    config_.RandomQualitySkillId(3);
  }
  EXPECT_TRUE(random_.seeds.empty());
  // This is call 10001 for each of the two tables, and each reseeds on its own. The second
  // argument of the letter query differs from the loop, but the draw counts on the same table.
  config_.RandomQualitySkillId(3);
  config_.RandomLetterQuality(2, 1, 0);
  EXPECT_EQ(random_.seeds.size(), 2u);
}

// ---- The sample data ----

TEST_F(GuardianTablesTest, TheSampleDataLoadsAtEveryScale) {
  // Replaces the fixed generator of the fixture, so the draws below vary from run to run. The
  // checks therefore accept ranges and not exact values.
  ConfigureBase::SetRandomSource(nullptr);
  for (const int scale : {1, 3}) {
    SCOPED_TRACE(scale);
    // An ASSERT that fails inside a called function ends only that function; this macro stops the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(GenerateSampleData(scale));

    trace_.lines.clear();
    SelectedTablesManager manager({ConfigTable::NewDemon});
    ASSERT_EQ(manager.LoadAllScript(), 1);
    EXPECT_TRUE(trace_.lines.empty()) << trace_.lines.front();
    IConfigNewDemon* guardian = manager.GetNewDemonConfig();
    for (int level = 0; level <= 14; ++level) EXPECT_NE(guardian->GetLevelInfo(level), nullptr);
    // The ids looked up grow with the scale: 8 and 2010 at scale 1, 24 and 2030 at scale 3.
    EXPECT_NE(guardian->GetProperty(8 * scale), nullptr);
    EXPECT_NE(guardian->GetStarRingItem(2000 + 10 * scale), nullptr);
    EXPECT_NE(guardian->GetLetterCol2(5), 0);
    // Every quality draws a skill of its own quality or the one below, and its list's skill.
    for (int quality = 1; quality <= 5; ++quality) {
      // The first roll is 0, so the query draws that one itself. The others, 97 to 9991, are used
      // as given and sweep the draw range.
      for (int roll = 0; roll < 10000; roll += 97) {
        const NewDemonSkill* skill = guardian->RandomSkill(quality, roll);
        ASSERT_NE(skill, nullptr);
        // The step from one quality to the next wraps around: quality 3 accepts skills of 3 and 2,
        // and quality 1 accepts those of 1 and 5, since 5 % 5 + 1 is 1.
        EXPECT_TRUE(skill->quality == quality || skill->quality % 5 + 1 == quality);
      }
      // Ties two files together: an id drawn from the quality lists must exist in the skill table
      // and have that quality there.
      const NewDemonSkill* listed = guardian->GetSkill(guardian->RandomQualitySkillId(quality));
      ASSERT_NE(listed, nullptr);
      EXPECT_EQ(listed->quality, quality);
      // The qualities 1 to 5 double as letter numbers, and quality % 2 switches between the two
      // weight sets from one pass to the next.
      const int letterQuality = guardian->RandomLetterQuality(quality, quality % 2, 0);
      EXPECT_GE(letterQuality, 1);
      EXPECT_LE(letterQuality, 5);
      // The address of the loop variable serves as an array of one quality.
      const int drawn = guardian->RandomQuality(&quality, 1);
      EXPECT_GE(drawn, 1);
      EXPECT_LE(drawn, 5);
    }
  }
}

}  // namespace
}  // namespace velmora::test
