// Suit sets, trained items, samsara light effects, weapon souls and gems, loaded from files
// through the stand-in script component.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/EquipmentTables.h"
#include "tests/config/SaleEquipmentOtherFixture.h"

namespace velmora::test {
namespace {

// Numbers(200, 3) gives "200,201,202". The comma goes in front of every number but the first, so
// the list has no empty entry at either end.
std::string Numbers(int first, int count) {
  std::string list;
  for (int i = 0; i < count; ++i) list += (i ? "," : "") + std::to_string(first + i);
  return list;
}

// Effects exist for 2 to 15 pieces, twelve numbers each. The file offers more than that on
// purpose, to show what is dropped at both ends.
TEST_F(ScriptTablesTest, SuitsReadTheEffectsOfTwoToFifteenPieces) {
  std::string suits;
  for (int piece = 2; piece <= 20; ++piece) {
    // The effects for n pieces start at n * 100, so the last number kept for 15 pieces is 1511,
    // and 1600 or more would betray a piece beyond the limit.
    suits += " suiteeffectpiece" + std::to_string(piece) + "=\"" + Numbers(piece * 100, 12) + "\"";
  }
  Write("Data/Scp/SuitEquip.res",
        "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<suitequip><about/><suits>\n"
        "<suit suitequipid=\"1\" suitequipname=\"" +
            std::string(40, 'n') + "\" suitemaxpiece=\"20\"" + suits +
            "/>\n"
            "<suit suitequipid=\"2\" suitequipname=\"单件\" suitemaxpiece=\"1\"" +
            suits +
            "/>\n"
            "<suit suitequipid=\"3\" suitemaxpiece=\"3\" suiteeffectpiece2=\"1,2\"/>\n"
            "<suit suitequipid=\"3\" suitequipname=\"后来\"/>\n"
            "</suits></suitequip>\n");
  CConfigSuitEquip table;
  ASSERT_EQ(table.Create(), 1);

  const SuitEquipRecord* big = table.GetSuitEquip(1);
  ASSERT_NE(big, nullptr);
  // The file says 20; the record has room up to 15 and the count is cut to match, so code that
  // loops up to maxPiece stays within the array.
  EXPECT_EQ(big->maxPiece, 15);
  // 31 of the 40 characters are kept, which leaves room for the terminator.
  EXPECT_EQ(std::string(big->name), std::string(31, 'n'));
  // One piece alone has no effect, so the entry at index 1 stays zero.
  EXPECT_EQ(big->pieceEffects[1][0], 0);
  EXPECT_EQ(big->pieceEffects[2][0], 200);
  EXPECT_EQ(big->pieceEffects[15][11], 1511);

  const SuitEquipRecord* single = table.GetSuitEquip(2);
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->maxPiece, 1);
  // This suit carries the same effect attributes as the first, but its maximum of 1 is below the
  // first piece count that is read, so none of them is taken.
  for (const auto& piece : single->pieceEffects) {
    for (const int value : piece) EXPECT_EQ(value, 0);
  }

  // A later suit of the same id replaces the earlier one.
  const SuitEquipRecord* replaced = table.GetSuitEquip(3);
  ASSERT_NE(replaced, nullptr);
  EXPECT_STREQ(replaced->name, "后来");
  // The later element has no maximum and no effects. Zeros here show that the whole record was
  // replaced, not merged with the earlier one's 3 pieces and "1,2".
  EXPECT_EQ(replaced->maxPiece, 0);
  EXPECT_EQ(replaced->pieceEffects[2][0], 0);
  EXPECT_EQ(table.GetSuitEquip(4), nullptr);

  // A document without a suits element is refused. The old suits remain because nothing is changed
  // for such a file.
  Write("Data/Scp/SuitEquip.res", "<suitequip><about/></suitequip>");
  EXPECT_EQ(table.Create(), 0);
  EXPECT_EQ(trace_.lines, std::vector<std::string>{"加载Data\\Scp\\SuitEquip.res脚本不成功！"});
  EXPECT_NE(table.GetSuitEquip(1), nullptr);  // a refused file leaves the suits as they were
}

// After the id and two common columns come ten blocks of fifteen columns: fourteen numbers and a
// name. Level n starts at column 3 + (n - 1) * 15, so level 10 has its numbers in 138 to 151 and
// its name in 152.
TEST_F(ScriptTablesTest, TrainedItemsHaveTenLevelBlocks) {
  std::vector<std::string> row = {"7", "71", "72"};
  for (int level = 1; level <= 10; ++level) {
    // Level 10 gets 1000 to 1013, so every number shows both its level and its place in the block.
    for (int i = 0; i < 14; ++i) row.push_back(std::to_string(level * 100 + i));
    row.push_back(level == 10 ? std::string(40, 'x') : "第" + std::to_string(level) + "级");
  }
  Write("data/scp/TrainAddProp.cse",
        CsvLine({"1", "2", "3", "4"}) + CsvLine(row) + CsvLine({"8", "81", "82", "5"}));
  CConfigTrainAddProp table;
  ASSERT_EQ(table.Create(), 1);

  const TrainAddPropLevel* first = table.GetTrainAddProp(7, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->values[0], 100);  // column 3
  EXPECT_EQ(first->values[13], 113);
  // The two common columns are copied into each level's record; level 10 below answers the same
  // 71.
  EXPECT_EQ(first->col1, 71);
  EXPECT_EQ(first->col2, 72);
  EXPECT_STREQ(first->name, "第1级");
  const TrainAddPropLevel* last = table.GetTrainAddProp(7, 10);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->values[0], 1000);  // column 138
  EXPECT_EQ(last->values[13], 1013);
  EXPECT_EQ(last->col1, 71);
  EXPECT_EQ(std::string(last->name), std::string(31, 'x'));  // column 152
  EXPECT_EQ(table.GetTrainAddProp(7, 0), nullptr);
  // Levels run from 1 to 10, and both neighbours of the range answer null.
  EXPECT_EQ(table.GetTrainAddProp(7, 11), nullptr);
  EXPECT_EQ(table.GetTrainAddProp(1, 1), nullptr);  // the header row is not read
  // A short row leaves its missing columns 0.
  EXPECT_EQ(table.GetTrainAddProp(8, 1)->values[0], 5);
  // The row ends after the first number of level 1, yet level 2 still has a record, filled with
  // zeros.
  EXPECT_EQ(table.GetTrainAddProp(8, 2)->values[0], 0);
}

// Rows are tried from the top, and the first whose threshold is not above the value answers. For
// 70, 100 is too high and 50 fits, giving 21. The file has to run from high to low, and it has no
// header row.
TEST_F(ScriptTablesTest, SamsaraLightAnswersTheFirstThresholdNotAboveTheValue) {
  Write("Data/Scp/SamsaraLightEffect.cse", CsvLine({"100", "11", "12", "13", "14", "15"}) +
                                               CsvLine({"50", "21", "22", "23", "24", "25"}) +
                                               CsvLine({"0", "31", "32", "33", "34", "35"}));
  CConfigSamsaraLightEffect table;
  ASSERT_EQ(table.Create(), 1);
  struct Case {
    int value;
    int index;
    int expected;
  };
  // Includes the exact thresholds 100, 50 and 0, a value below the last one, and index 0 and 6 on
  // either side of the valid 1 to 5; the last three answer 0.
  const Case cases[] = {
      {70, 1, 21}, {70, 5, 25}, {100, 3, 13}, {1000, 1, 11}, {50, 2, 22},
      {0, 1, 31},  {-1, 1, 0},  {70, 0, 0},   {70, 6, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table.GetSamsaraLightEffect(c.value, c.index), c.expected)
        << c.value << " " << c.index;
  }

  // A delivered change is parsed like the first load.
  Change("Data/Scp/SamsaraLightEffect.cse", CsvLine({"10", "1", "2", "3", "4", "5"}));
  // The reload left only threshold 10, so 70 now gives 1 instead of 21, and 5 is below it and
  // gives 0.
  EXPECT_EQ(table.GetSamsaraLightEffect(70, 1), 1);
  EXPECT_EQ(table.GetSamsaraLightEffect(5, 1), 0);

  std::filesystem::remove(directory_ / "Data/Scp/SamsaraLightEffect.cse");
  // Unlike the suits, this table gives up its old rows when the file cannot be loaded, so a failed
  // load here does cost the caller the earlier answers.
  EXPECT_EQ(table.Create(), 0);
  EXPECT_EQ(table.GetSamsaraLightEffect(70, 1), 0);  // emptied before the file was asked for
  EXPECT_EQ(trace_.lines,
            std::vector<std::string>{"加载Data\\Scp\\SamsaraLightEffect.cse脚本不成功！"});
}

// A weapon soul row: every level's text is "level|level*2|id|7" unless given.
std::string SoulLine(int id, const std::string& firstLevel = "") {
  // The label and the id come first, then columns 2 and 3, which every level of the soul repeats;
  // the level texts start at column 4.
  std::vector<std::string> cells = {"说明", std::to_string(id), "2", "3"};
  for (int level = 0; level < 60; ++level) {
    // Only level 0 can be replaced, which is enough to spoil the row: one bad text refuses the
    // file.
    cells.push_back(level == 0 && !firstLevel.empty()
                        ? firstLevel
                        : std::to_string(level) + "|" + std::to_string(level * 2) + "|" +
                              std::to_string(id) + "|7");
  }
  return CsvLine(cells);
}

std::string ExpLine(int id, int firstExp) {
  std::vector<std::string> cells = {"说明", std::to_string(id)};
  // Level n needs firstExp + n, so the largest number of a row is firstExp + 59. The test of the
  // upper limit relies on that.
  for (int level = 0; level < 60; ++level) cells.push_back(std::to_string(firstExp + level));
  return CsvLine(cells);
}

// Writes a set of three files that load together; each test then replaces or removes one of them.
// Create reads them in turn: souls, experience, effect types.
class WeaponSoulTest : public ScriptTablesTest {
 protected:
  void SetUp() override {
    // The base fixture has to be ready first, since Write and the loader come from it.
    ScriptTablesTest::SetUp();
    Write("Data/Scp/WeaponSoulDev.cse", CsvLine({"h"}) + SoulLine(1) + SoulLine(2));
    // Soul 2 gets no experience row on purpose, so that its missing value can be checked.
    Write("Data/Scp/WeaponSoulExp.cse", CsvLine({"h"}) + ExpLine(1, 100));
    // A row is type id, label, count and then the effect ids. The three rows cover a count above
    // the number of ids, one below it, and a repeated type.
    Write("Data/Scp/SaintWeaponSoulETable.cse",
          CsvLine({"h"}) + CsvLine({"1", "x", "5", "11", "12"}) +
              CsvLine({"2", "x", "2", "21", "22", "23"}) + CsvLine({"1", "x", "1", "31"}));
  }

  CConfigWeaponSoul table_;
};

// Follows all three files into their queries. Level 59 of soul 1 has the text "59|118|1|7" and
// experience 100 + 59 = 159.
TEST_F(WeaponSoulTest, BuildsTheSoulsTheirExperienceAndTheEffects) {
  ASSERT_EQ(table_.Create(), 1);
  const WeaponSoulLevel* level = table_.GetWeaponSoulDev(1, 59);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->col2, 2);
  EXPECT_EQ(level->col3, 3);
  EXPECT_EQ(level->values[0], 59);
  EXPECT_EQ(level->values[1], 118);
  EXPECT_EQ(level->values[2], 1);
  EXPECT_EQ(level->values[3], 7);
  EXPECT_EQ(level->exp, 159);
  EXPECT_EQ(table_.GetWeaponSoulDev(1, 0)->exp, 100);
  // -1 means that no experience was given and so differs from a real 0.
  EXPECT_EQ(table_.GetWeaponSoulDev(2, 0)->exp, -1);  // no experience row
  EXPECT_EQ(table_.GetWeaponSoulDev(1, 60), nullptr);
  EXPECT_EQ(table_.GetWeaponSoulDev(1, -1), nullptr);
  EXPECT_EQ(table_.GetWeaponSoulDev(3, 0), nullptr);

  // Count 5 with two effect columns lists two effects; the repeated type 1 is skipped.
  const SaintWeaponSoulEType* type = table_.GetSaintWeaponSoulEType(1);
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->count, 5);
  EXPECT_EQ(type->effectIds, (std::vector<std::int32_t>{11, 12}));
  // The row has three ids but a count of 2, so the third is dropped, and effect 23 cannot be found
  // below either.
  EXPECT_EQ(table_.GetSaintWeaponSoulEType(2)->effectIds, (std::vector<std::int32_t>{21, 22}));
  const SaintWeaponSoulEffect* effect = table_.GetSaintWeaponSoulEffect(12);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->typeId, 1);
  // Positions count from 1: effect 12 is the second id in the row of type 1.
  EXPECT_EQ(effect->position, 2);
  EXPECT_EQ(effect->count, 5);
  EXPECT_EQ(table_.GetSaintWeaponSoulEffect(23), nullptr);
  // Effect 31 belongs to the repeated type. Skipping that row skips its effects as well, with a
  // trace line, and the load still succeeds.
  EXPECT_EQ(table_.GetSaintWeaponSoulEffect(31), nullptr);
  EXPECT_EQ(trace_.lines, std::vector<std::string>{"配置文件 Data\\Scp\\SaintWeaponSoulETable.cse "
                                                   "效果类型重复,效果类型ID:1"});
}

// At least four numbers separated by bars are needed and further ones are ignored. Any other text
// refuses the whole file and keeps the souls loaded before.
TEST_F(WeaponSoulTest, ALevelTextNeedsFourNumbers) {
  ASSERT_EQ(table_.Create(), 1);
  Write("Data/Scp/WeaponSoulDev.cse", CsvLine({"h"}) + SoulLine(5, "1|2|3|4|5"));
  // The experience row of soul 1 now matches no soul; that alone does not fail the load.
  ASSERT_EQ(table_.Create(), 1);
  EXPECT_EQ(table_.GetWeaponSoulDev(5, 0)->values[3], 4);
  // A file that is accepted replaces the souls completely, so the ones written by SetUp are gone.
  EXPECT_EQ(table_.GetWeaponSoulDev(1, 0), nullptr);

  // A quoted cell may hold commas; a bare number reads as its decimal text.
  for (const char* text : {"1|2|3", "1|2|x|4", "\"1,2,3,4\"", "42"}) {
    trace_.lines.clear();
    // Soul 6 is valid and stands before the faulty soul 7, so keeping it would reveal a file taken
    // over halfway.
    Write("Data/Scp/WeaponSoulDev.cse", CsvLine({"h"}) + SoulLine(6) + SoulLine(7, text));
    EXPECT_EQ(table_.Create(), 0) << text;
    EXPECT_EQ(trace_.lines,
              std::vector<std::string>{"配置文件 Data\\Scp\\WeaponSoulDev.cse 装备ID= 7 数据有误"})
        << text;
    // The souls before stay as they were, row 6 included.
    EXPECT_NE(table_.GetWeaponSoulDev(5, 0), nullptr) << text;
    EXPECT_EQ(table_.GetWeaponSoulDev(6, 0), nullptr) << text;
  }
}

// A repeated soul is an error, unlike a repeated effect type, which is only skipped.
TEST_F(WeaponSoulTest, ARepeatedSoulFailsTheLoad) {
  Write("Data/Scp/WeaponSoulDev.cse", CsvLine({"h"}) + SoulLine(1) + SoulLine(1));
  EXPECT_EQ(table_.Create(), 0);
  EXPECT_EQ(trace_.lines,
            std::vector<std::string>{"配置文件 Data\\Scp\\WeaponSoulDev.cse 装备ID= 1重复"});
  // Even the first of the two rows is not kept, since the souls are taken over only after the
  // whole file has been read.
  EXPECT_EQ(table_.GetWeaponSoulDev(1, 0), nullptr);
  // Create stopped at the first file: the effect types were not read.
  EXPECT_EQ(table_.GetSaintWeaponSoulEType(2), nullptr);
}

// An unknown soul in the experience file costs a line and is passed over, while a number above
// 30000 refuses the file. 30000 itself is allowed: 30000 - 59 + 59.
TEST_F(WeaponSoulTest, ExperienceUpToThirtyThousand) {
  Write("Data/Scp/WeaponSoulExp.cse",
        CsvLine({"h"}) + ExpLine(9, 1) + ExpLine(1, 30000 - 59) + ExpLine(2, 5));
  ASSERT_EQ(table_.Create(), 1);
  EXPECT_EQ(table_.GetWeaponSoulDev(1, 59)->exp, 30000);
  EXPECT_EQ(table_.GetWeaponSoulDev(2, 0)->exp, 5);
  // Only the first line is compared, because the repeated effect type in the third file adds
  // another after it.
  EXPECT_EQ(trace_.lines.front(),
            "配置文件 Data\\Scp\\WeaponSoulExp.cse 装备ID= 9  无法找到，与"
            "Data\\Scp\\WeaponSoulDev.cse文件不匹配");

  trace_.lines.clear();
  // The last level reaches 30000 - 58 + 59 = 30001, one too many. Soul 2 stands before it with
  // valid numbers that must not be kept.
  Write("Data/Scp/WeaponSoulExp.cse", CsvLine({"h"}) + ExpLine(2, 7) + ExpLine(1, 30000 - 58));
  EXPECT_EQ(table_.Create(), 0);
  EXPECT_EQ(trace_.lines, std::vector<std::string>{"配置文件 Data\\Scp\\WeaponSoulExp.cse "
                                                   "装备ID= 1  经验大于30000"});
  // Create read the souls afresh (experience -1), then the failed file changed nothing.
  EXPECT_EQ(table_.GetWeaponSoulDev(2, 0)->exp, -1);
  EXPECT_EQ(table_.GetWeaponSoulDev(1, 0)->exp, -1);
}

TEST_F(WeaponSoulTest, KnowsItsFilesByNameIgnoringCase) {
  // Asks the loader directly with the table as receiver, so only this one file is delivered and
  // the other two are not needed.
  EXPECT_EQ(loader_->LoadScript("DATA\\SCP\\weaponsouldev.CSE", &table_), 1);
  EXPECT_NE(table_.GetWeaponSoulDev(2, 0), nullptr);
  Write("Data/Scp/Other.cse", CsvLine({"h"}) + SoulLine(3));
  // The content would be a valid soul file; it is refused because the name is none that the table
  // knows.
  EXPECT_EQ(loader_->LoadScript("Data\\Scp\\Other.cse", &table_), 0);
  EXPECT_EQ(table_.GetWeaponSoulDev(3, 0), nullptr);

  // A missing file stops the load without a line of the table's own.
  std::filesystem::remove(directory_ / "Data/Scp/WeaponSoulExp.cse");
  EXPECT_EQ(table_.Create(), 0);
  EXPECT_TRUE(trace_.lines.empty());
}

// A gem row: id, name, level, series, col4, then values 1..12.
std::string GemLine(int id, int level, int series, int col4) {
  std::vector<std::string> cells = {std::to_string(id), "宝石", std::to_string(level),
                                    std::to_string(series), std::to_string(col4)};
  // Gem 11 gets 1101 to 1112, so a value names its gem and its place.
  for (int i = 1; i <= 12; ++i) cells.push_back(std::to_string(id * 100 + i));
  return CsvLine(cells);
}

// Gems form series in which the next gem has the same series and a level one higher. Gems 11 and
// 12 make an unbroken series; 21 and 22 share series 4 but leave out level 2.
TEST_F(ScriptTablesTest, GemsOfASeriesRiseByLevel) {
  const char* kPath = "Data/scp/WorkSkillScp/EquipDiamond.cse";
  Write(kPath, CsvLine({"宝石ID", "名称", "等级", "系列", "类型"}) + GemLine(11, 1, 3, 500) +
                   GemLine(12, 2, 3, 600) + GemLine(21, 1, 260, 700) + GemLine(22, 3, 4, 800));
  CConfigEquipDiamond table;
  EXPECT_STREQ(table.GetFileName(), "Data\\scp\\WorkSkillScp\\EquipDiamond.cse");
  ASSERT_EQ(table.Create(), 1);

  const EquipDiamondRecord* first = table.GetEquipDiamond(11);
  const EquipDiamondRecord* second = table.GetEquipDiamond(12);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->col4, 500);
  EXPECT_EQ(first->values[0], 1101);
  EXPECT_EQ(first->values[11], 1112);
  // Found by series and level, not by the next id in the file.
  EXPECT_EQ(table.GetNextEquipDiamond(11), second);
  EXPECT_EQ(table.GetNextEquipDiamond(12), nullptr);
  // The answer is the highest level of the whole series, so both gems of series 3 give 2,
  // whichever one is asked.
  EXPECT_EQ(table.GetEquipDiamondMaxLevel(11), 2);
  EXPECT_EQ(table.GetEquipDiamondMaxLevel(12), 2);
  EXPECT_EQ(table.GetEquipDiamondMaxLevel(99), -1);
  EXPECT_EQ(table.GetNextEquipDiamond(99), nullptr);

  // Level and series keep their low 8 bits: series 260 is series 4.
  EXPECT_EQ(table.GetEquipDiamond(21)->series, 4);
  // Gem 22 with level 3 counts for gem 21 only because 260 was reduced to 4; the gap at level 2
  // does not matter for the maximum.
  EXPECT_EQ(table.GetEquipDiamondMaxLevel(21), 3);
  EXPECT_EQ(table.GetNextEquipDiamond(21), nullptr);  // level 2 of series 4 is missing

  // Searches by the fifth column, not by the gem id: 600 belongs to gem 12.
  EXPECT_EQ(table.FindEquipDiamond(600), second);
  EXPECT_EQ(table.FindEquipDiamond(601), nullptr);
  // Read from row 0: the header is gem 0.
  EXPECT_NE(table.GetEquipDiamond(0), nullptr);
  EXPECT_TRUE(trace_.lines.empty());

  // Gem 11 appears twice with different levels. The load is refused with a line that names the id,
  // unlike the suits, where the later entry wins.
  Write(kPath, CsvLine({"h"}) + GemLine(11, 1, 3, 1) + GemLine(11, 2, 3, 2));
  EXPECT_EQ(table.Create(), 0);
  EXPECT_EQ(trace_.lines, std::vector<std::string>{"配置文件 Data\\scp\\WorkSkillScp\\"
                                                   "EquipDiamond.cse 宝石ID= 11, 重复"});
  // The repeated row carried level 2, so an answer of 1 shows that it did not take hold.
  EXPECT_EQ(table.GetEquipDiamond(11)->level, 1);

  // A missing file: no line of the table's own (the manager writes one).
  trace_.lines.clear();
  std::filesystem::remove(directory_ / kPath);
  EXPECT_EQ(table.Create(), 0);
  EXPECT_TRUE(trace_.lines.empty());
}

}  // namespace
}  // namespace velmora::test
