// The mount-stone tables: base properties, effect levels, quadrants, revert goods, upgrade
// values and inner pills, read from fixture files through the real script component.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "config/MountStoneTables.h"
#include "tests/config/CharacterTablesFixture.h"

namespace velmora::test {
namespace {

using MountStoneTablesTest = ScriptTableTest;

// A CSV line of the cells, empty cells where none is given.
std::string Line(const std::map<int, std::string>& cells, int columns) {
  std::string line;
  for (int column = 0; column < columns; ++column) {
    if (column != 0) line += ",";
    if (const auto found = cells.find(column); found != cells.end()) line += found->second;
  }
  return line + "\n";
}

constexpr int kBasePropColumns = 203;

// A base-property row: kind, id, grade, and the entries given as {code column: second value};
// each entry also gets its code.
std::string BasePropRow(int kind, int id, int grade, const std::map<int, int>& entries) {
  std::map<int, std::string> cells = {{0, std::to_string(kind)},
                                      {1, std::to_string(id)},
                                      {2, std::to_string(grade)},
                                      {4, "40"},
                                      {7, "43"}};
  for (const auto& [codeColumn, second] : entries) {
    cells[codeColumn] = std::to_string(second / 10);  // the code
    cells[codeColumn + 2] = "3";                      // third
    cells[codeColumn + 3] = "1";                      // first
    cells[codeColumn + 4] = std::to_string(second);   // second
  }
  return Line(cells, kBasePropColumns);
}

TEST_F(MountStoneTablesTest, BasePropertiesMergeGradesAndSearchListOneThreeTwo) {
  std::string file = Line({{0, "阶"}, {1, "编号"}}, kBasePropColumns);
  // Row 1 is a header too, even when it reads like data.
  file += BasePropRow(1, 1, 0, {{8, 10}});
  // Codes are second / 10: list 1 has codes 5 and 6, then a 0 that ends it before code 9;
  // list 3 repeats code 5 and has code 8, which list 2 also has; list 2 has code 11.
  file += BasePropRow(0, 7, 0,
                      {{8, 52}, {13, 62}, {23, 92}, {118, 55}, {123, 82}, {93, 81}, {98, 111}});
  file += BasePropRow(0, 7, 3, {{8, 53}});
  file += BasePropRow(4, 7, 0, {{8, 54}});  // no such kind: ignored without a word
  file += BasePropRow(0, 7, 5, {{8, 56}});  // no such grade: changes nothing
  Write("data/scp/MSBaseProp.cse", file);
  CConfigMSBaseProp table;
  ASSERT_EQ(table.Create(), 1);
  EXPECT_TRUE(TakeTraceLines().empty());

  EXPECT_EQ(table.GetMSBaseProp(0, 7, 0, 5), 52);  // list 1 before list 3
  EXPECT_EQ(table.GetMSBaseProp(0, 7, 0, 6), 62);
  EXPECT_EQ(table.GetMSBaseProp(0, 7, 0, 9), 0);   // after the list's end
  EXPECT_EQ(table.GetMSBaseProp(0, 7, 0, 8), 82);  // list 3 before list 2
  EXPECT_EQ(table.GetMSBaseProp(0, 7, 0, 11), 111);
  EXPECT_EQ(table.GetMSBaseProp(0, 7, 3, 5), 53);  // grade 3 of the same stone
  EXPECT_EQ(table.GetMSBaseProp(0, 7, 1, 5), 0);
  EXPECT_EQ(table.GetMSBaseProp(0, 7, 5, 5), 0);
  EXPECT_EQ(table.GetMSBaseProp(4, 7, 0, 5), 0);
  EXPECT_EQ(table.GetMSBaseProp(-1, 7, 0, 5), 0);
  EXPECT_EQ(table.GetMSBaseProp(0, 8, 0, 5), 0);
  EXPECT_EQ(table.GetMSBaseProp(1, 1, 0, 1), 0);  // the second header row

  // A later row of the same grade overwrites the grade's values and each list up to its own
  // end: list 1's first entry becomes code 7, the rest of list 1 and the whole of lists 2 and 3
  // (which end at once in the new row) keep the earlier row's entries. The other grades stay.
  Change("data/scp/MSBaseProp.cse", file + BasePropRow(0, 7, 0, {{8, 72}}));
  EXPECT_EQ(table.GetMSBaseProp(0, 7, 0, 7), 72);
  EXPECT_EQ(table.GetMSBaseProp(0, 7, 0, 5), 55);  // now only in list 3
  EXPECT_EQ(table.GetMSBaseProp(0, 7, 0, 6), 62);
  EXPECT_EQ(table.GetMSBaseProp(0, 7, 0, 11), 111);
  EXPECT_EQ(table.GetMSBaseProp(0, 7, 3, 5), 53);
}

// An effect-level row: group i of the 30 is (level, stone, an unread cell).
std::string EffectLevelRow(int id, const std::string& name, const std::vector<int>& levels,
                           const std::vector<int>& stones) {
  std::map<int, std::string> cells = {{0, std::to_string(id)}, {1, name}};
  for (std::size_t i = 0; i < stones.size(); ++i) {
    cells[static_cast<int>(3 * i + 2)] = std::to_string(levels[i]);
    cells[static_cast<int>(3 * i + 3)] = std::to_string(stones[i]);
    cells[static_cast<int>(3 * i + 4)] = "7777";
  }
  return Line(cells, 92);
}

TEST_F(MountStoneTablesTest, EffectLevelsAnswerRecordsAndStonesBothWays) {
  // Record 3: stone 301 + i is level 1 + i.
  std::vector<int> levels;
  std::vector<int> stones;
  for (int i = 0; i < 30; ++i) {
    levels.push_back(i + 1);
    stones.push_back(301 + i);
  }
  const std::string longName(200, 'x');
  Write("Data/scp/MSEffectLevel.cse",
        EffectLevelRow(7, "header", {1}, {701}) +  // row 0 is a header, even like this
            EffectLevelRow(3, longName, levels, stones) +
            EffectLevelRow(4, "玄武", {9}, {301}));  // a later row gives stone 301 level 9
  CConfigMSEffectLevel table;
  ASSERT_EQ(table.Create(), 1);

  const MSEffectLevelRecord* record = table.GetMSEffectLevel(3);
  EXPECT_EQ(record->id, 3);
  EXPECT_EQ(std::string(record->name), longName.substr(0, 127));
  EXPECT_EQ(record->stones[0], 301);
  EXPECT_EQ(record->stones[29], 330);
  EXPECT_EQ(table.GetMSEffectLevel(0x10003), record);  // the id's low 16 bits
  const MSEffectLevelRecord* absent = table.GetMSEffectLevel(7);
  ASSERT_NE(absent, nullptr);
  EXPECT_EQ(absent, table.GetMSEffectLevel(5));
  EXPECT_EQ(absent->id, 0);
  EXPECT_STREQ(absent->name, "");
  EXPECT_EQ(absent->stones[0], 0);

  struct Case {
    int id;
    std::uint16_t stone;
    std::uint16_t level;
    int result;
    std::uint16_t stoneAfter;
    std::uint16_t levelAfter;
  };
  const Case cases[] = {
      {3, 302, 0, 1, 302, 2},   // the stone's level
      {3, 301, 0, 1, 301, 9},   // from the later row
      {4, 330, 0, 1, 330, 30},  // the map is shared by all records
      {3, 999, 0, 1, 999, 0},   // a stone no row lists
      {3, 0, 5, 1, 305, 5},     // the record's stone of the level
      {3, 0, 30, 1, 330, 30},  {0x10003, 0, 1, 1, 301, 1}, {3, 0, 31, 0, 0, 31},  // above 30
      {3, 305, 5, 0, 305, 5},                                                     // both given
      {3, 0, 0, 0, 0, 0},                                                         // neither given
      {5, 301, 0, 0, 301, 0},                                                     // no such record
      {7, 0, 1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    std::uint16_t stone = c.stone;
    std::uint16_t level = c.level;
    EXPECT_EQ(table.GetMSEffectLevelStone(c.id, &stone, &level), c.result)
        << c.id << " " << c.stone << " " << c.level;
    EXPECT_EQ(stone, c.stoneAfter) << c.id << " " << c.stone << " " << c.level;
    EXPECT_EQ(level, c.levelAfter) << c.id << " " << c.stone << " " << c.level;
  }
}

constexpr const char* kQuadrantFile = "Data\\scp\\MSQuadrant.cse";

std::string QuadrantRows() {
  std::string file;
  const char* names[] = {"乾位", "坤位", "震位", "巽位", "坎位", "离位", "艮位", "兑位"};
  for (int quadrant = 1; quadrant <= 8; ++quadrant) {
    file += std::to_string(quadrant) + "," + names[quadrant - 1] + "," +
            std::to_string(quadrant * 10 + 1) + "," + std::to_string(quadrant * 10 + 2) + "," +
            std::to_string(quadrant * 10 + 3) + ",99\n";
  }
  return file;
}

TEST_F(MountStoneTablesTest, QuadrantsReadEveryRowAndRefuseARowWithoutAQuadrant) {
  const std::string longName(300, 'q');
  Write("Data/scp/MSQuadrant.cse", QuadrantRows() + "3," + longName + ",1,2,3\n");
  CConfigMSQuadrant table;
  ASSERT_EQ(table.Create(), 1);
  EXPECT_STREQ(table.GetMSQuadrantName(1), "乾位");
  EXPECT_EQ(table.GetMSQuadrantName(3), longName);  // any length, the later row
  EXPECT_STREQ(table.GetMSQuadrantName(8), "兑位");
  EXPECT_STREQ(table.GetMSQuadrantName(0), "");
  EXPECT_STREQ(table.GetMSQuadrantName(9), "");
  EXPECT_EQ(table.GetMSQuadrantValue(1, 1), 11);
  EXPECT_EQ(table.GetMSQuadrantValue(3, 8), 83);
  EXPECT_EQ(table.GetMSQuadrantValue(2, 3), 2);
  EXPECT_EQ(table.GetMSQuadrantValue(0, 5), 0);
  EXPECT_EQ(table.GetMSQuadrantValue(4, 5), 0);
  EXPECT_EQ(table.GetMSQuadrantValue(1, 9), 0);
  EXPECT_EQ(table.GetMSQuadrantValue(-1, 1), 0);

  // A bad quadrant in a reload is refused; the quadrants read before stay.
  Change("Data/scp/MSQuadrant.cse", "1,新乾位,1,1,1\n9,错误,1,1,1\n");
  EXPECT_STREQ(table.GetMSQuadrantName(1), "乾位");
  EXPECT_EQ(table.GetMSQuadrantValue(1, 1), 11);

  const std::string failing[] = {
      "象限,名称,值1,值2,值3\n" + QuadrantRows(),  // a text header reads as quadrant 0
      QuadrantRows() + "9,九,1,2,3\n",
      QuadrantRows() + "-1,负,1,2,3\n",
  };
  for (const std::string& rows : failing) {
    Write("Data/scp/MSQuadrant.cse", rows);
    CConfigMSQuadrant fresh;
    EXPECT_EQ(fresh.Create(), 0);
    EXPECT_EQ(TakeTraceLines(), std::vector<std::string>{LoadFailedLine(kQuadrantFile)});
    EXPECT_STREQ(fresh.GetMSQuadrantName(1), "");
  }
}

TEST_F(MountStoneTablesTest, QuadrantFailureAddsItsLineInTheWholeLoad) {
  Write("Data/scp/MSQuadrant.cse", "象限,名称,值1,值2,值3\n" + QuadrantRows());
  SelectedTablesManager manager({ConfigTable::MSQuadrant});
  EXPECT_EQ(manager.LoadAllScript(), 0);
  EXPECT_EQ(manager.asked.back(), ConfigTable::MSQuadrant);
  EXPECT_EQ(TakeTraceLines(),
            (std::vector<std::string>{LoadFailedLine(kQuadrantFile), "m_ConfigMSQuadrant"}));
}

TEST_F(MountStoneTablesTest, RevertGoodsAddEachStonesGradeBonusRaisedByItsLevel) {
  // Effect record 3, whose stones 301 and 302 are level 5; map 0 = {2: 10}, map 1 = {3: 4},
  // map 2 = {5: 50}.
  Write("Data/scp/MSEffectLevel.cse",
        EffectLevelRow(0, "编号", {}, {}) + EffectLevelRow(3, "朱雀", {5, 5}, {301, 302}));
  Write("Data/scp/MSRevertGoodsNum.cse", "基数,0,2,10\n奖励,1,3,4\n加成,2,5,50\n");
  const std::uint16_t stones[] = {301, 302, 901};

  // Before the manager is published there is no stone level to ask.
  CConfigMSRevertGoodsNum alone;
  ASSERT_EQ(alone.Create(), 1);
  EXPECT_EQ(alone.CalcMSRevertGoodsNum(stones, 2), -1);

  SelectedTablesManager manager({ConfigTable::MSEffectLevel, ConfigTable::MSRevertGoodsNum});
  ASSERT_EQ(manager.LoadAllScript(), 1);
  ASSERT_EQ(CConfigManager::GetPublished(), &manager);
  IConfigManager& config = manager;
  EXPECT_EQ(config.CalcMSRevertGoodsNum(stones, 2), 10 + 6 + 6);
  EXPECT_EQ(config.CalcMSRevertGoodsNum(stones, 0), 0);
  EXPECT_EQ(config.CalcMSRevertGoodsNum(stones, 1), -1);  // no base for one stone
  EXPECT_EQ(config.CalcMSRevertGoodsNum(nullptr, 2), -1);
  // Stone 901 has no effect record (level 0, no percentage) and grade 9 no bonus.
  const std::uint16_t others[] = {301, 901};
  EXPECT_EQ(config.CalcMSRevertGoodsNum(others, 2), 10 + 6);

  // A later row overwrites; row 0 is data like the others.
  Change("Data/scp/MSRevertGoodsNum.cse", "0,0,2,10\n1,1,3,4\n2,2,5,50\n3,2,5,100\n");
  EXPECT_EQ(config.CalcMSRevertGoodsNum(stones, 2), 10 + 8 + 8);
}

TEST_F(MountStoneTablesTest, RevertGoodsRefuseAMapOutsideZeroToTwo) {
  // Row 0 is data: a text header counts as map 0, key 0, and passes.
  Write("Data/scp/MSRevertGoodsNum.cse", "说明,映射,键,值\n0,0,2,10\n");
  CConfigMSRevertGoodsNum header;
  EXPECT_EQ(header.Create(), 1);
  for (const char* rows : {"0,0,2,10\n0,3,1,1\n", "0,-1,1,1\n"}) {
    Write("Data/scp/MSRevertGoodsNum.cse", rows);
    CConfigMSRevertGoodsNum table;
    EXPECT_EQ(table.Create(), 0) << rows;
    EXPECT_EQ(TakeTraceLines(),
              std::vector<std::string>{LoadFailedLine("Data\\scp\\MSRevertGoodsNum.cse")});
  }
}

TEST_F(MountStoneTablesTest, UpgradeValuesReportRowsOutOfRangeAndSkipThem) {
  auto row = [](int kind, int level, int id) {
    std::string line =
        std::to_string(kind) + "," + std::to_string(level) + "," + std::to_string(id);
    for (int column = 3; column <= 13; ++column) line += "," + std::to_string(level * 100 + column);
    return line + "\n";
  };
  Write("Data/scp/MSUpgrade.cse", "0,2,7,9,9,9,9,9,9,9,9,9,9,9\n" +  // the header
                                      row(0, 1, 7) + row(4, 1, 7) + row(0, 51, 7) + row(0, 0, 7) +
                                      row(-1, 3, 7) + row(3, 50, 8) + row(0, 1, 9));
  CConfigMSUpgradeProp table;
  ASSERT_EQ(table.Create(), 1);
  EXPECT_EQ(TakeTraceLines(), (std::vector<std::string>{
                                  "CConfigMSUpgradeProp脚本配置超出阶数最大限制。",
                                  "CConfigMSUpgradeProp脚本配置超出等级最大限制。",
                                  "CConfigMSUpgradeProp脚本配置超出等级最大限制。",
                                  "CConfigMSUpgradeProp脚本配置超出阶数最大限制。",
                              }));

  const int* level1 = table.GetMSUpgrade(0, 1, 7);
  ASSERT_NE(level1, nullptr);
  EXPECT_EQ(std::vector<int>(level1, level1 + 12),
            (std::vector<int>{1, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113}));
  const int* level50 = table.GetMSUpgrade(3, 50, 8);
  ASSERT_NE(level50, nullptr);
  EXPECT_EQ(level50[11], 5013);
  EXPECT_NE(table.GetMSUpgrade(0, 1, 9), nullptr);
  EXPECT_EQ(table.GetMSUpgrade(0, 2, 7), nullptr);  // a level no row filled
  EXPECT_EQ(table.GetMSUpgrade(0, 51, 7), nullptr);
  EXPECT_EQ(table.GetMSUpgrade(0, 0, 7), nullptr);
  EXPECT_EQ(table.GetMSUpgrade(4, 1, 7), nullptr);
  EXPECT_EQ(table.GetMSUpgrade(1, 1, 7), nullptr);
  EXPECT_EQ(table.GetMSUpgrade(0, 1, 8), nullptr);

  Change("Data/scp/MSUpgrade.cse", "阶,等级,编号\n" + row(0, 2, 7));
  EXPECT_EQ(table.GetMSUpgrade(0, 1, 7), nullptr);
  EXPECT_NE(table.GetMSUpgrade(0, 2, 7), nullptr);
}

// An inner pill row: kind, name, grade, level limit, key (column 25); the other number
// columns hold their own column number.
std::string PillRow(int kind, const std::string& name, int grade, int limit, int key,
                    const std::string& text = "说明") {
  std::map<int, std::string> cells;
  for (int column = 0; column < 40; ++column) cells[column] = std::to_string(column);
  cells[0] = std::to_string(kind);
  cells[1] = name;
  cells[2] = std::to_string(grade);
  cells[3] = std::to_string(limit);
  cells[18] = text;
  cells[22] = text + "2";
  cells[25] = std::to_string(key);
  return Line(cells, 40);
}

TEST_F(MountStoneTablesTest, InnerPillsPickTheSmallestGradeThatReachesTheLevel) {
  const std::string longText(200, 't');
  Write("Data/scp/WorkSkillScp/NeiDanBase.cse",
        PillRow(1, "聚气丹一", 1, 20, 9001) +  // row 0 is data
            PillRow(1, "聚气丹三", 3, 60, 9001) + PillRow(1, "聚气丹二", 2, 40, 9001, longText) +
            PillRow(2, "凝神丹零", 0, 100, 9002) + PillRow(2, "凝神丹一", 1, 200, 9002) +
            PillRow(0, "无类", 1, 10, 9000) + PillRow(3, "一个很长的内丹名字", 1, -1, 9003));
  CConfigNeiDanBase table;
  ASSERT_EQ(table.Create(), 1);

  struct Case {
    int key;
    int level;
    int grade;  // -1: none
  };
  const Case cases[] = {
      {9001, 30, 2},  {9001, 20, 1},      {9001, 0, 1},
      {9001, 60, 3},  {9001, 61, -1},     {9001, -1, -1},  // -1 compares as the largest level
      {9002, 50, -1},                      // grade 0 is chosen, and that counts as none
      {9002, 150, 1}, {9000, 1, -1},       // kind 0
      {9999, 1, -1},  {9003, 2000000, 1},  // a limit of -1 reaches every level
  };
  for (const Case& c : cases) {
    NeiDanBaseRecord copy{};
    const NeiDanBaseRecord* found = table.FindNeiDanBase(c.key, c.level, &copy);
    if (c.grade < 0) {
      EXPECT_EQ(found, nullptr) << c.key << " " << c.level;
      continue;
    }
    ASSERT_NE(found, nullptr) << c.key << " " << c.level;
    EXPECT_EQ(int{found->grade}, c.grade) << c.key << " " << c.level;
    EXPECT_EQ(std::memcmp(&copy, found, sizeof copy), 0);
  }

  NeiDanBaseRecord copy{};
  const NeiDanBaseRecord* pill = table.GetNeiDanBase(1, 2, &copy);
  ASSERT_NE(pill, nullptr);
  EXPECT_EQ(std::memcmp(&copy, pill, sizeof copy), 0);
  EXPECT_EQ(pill->kind, 1);
  EXPECT_STREQ(pill->name, "聚气丹二");
  EXPECT_EQ(int{pill->levelLimit}, 40);
  EXPECT_EQ(int{pill->values1[0]}, 4);
  EXPECT_EQ(int{pill->values1[13]}, 17);
  EXPECT_EQ(std::string(pill->text1), longText.substr(0, 127));
  EXPECT_EQ(int{pill->values2[0]}, 19);
  EXPECT_EQ(int{pill->values2[2]}, 21);
  EXPECT_EQ(std::string(pill->text2), longText.substr(0, 127));
  EXPECT_EQ(int{pill->values3[0]}, 23);
  EXPECT_EQ(int{pill->values3[2]}, 9001);
  EXPECT_EQ(int{pill->values3[16]}, 39);
  EXPECT_EQ(table.GetNeiDanBase(1, 2, nullptr), pill);
  EXPECT_EQ(table.GetNeiDanBase(1, 4, &copy), nullptr);
  EXPECT_EQ(table.GetNeiDanBase(5, 1, &copy), nullptr);
  // The name keeps 16 bytes: eight GBK characters.
  const std::string longName = "一个很长的内丹名字";
  EXPECT_EQ(std::string(table.GetNeiDanBase(3, 1, nullptr)->name), longName.substr(0, 16));
}

TEST_F(MountStoneTablesTest, InnerPillsNeedARowAndKeepThemOnARefusedReload) {
  const char* fileName = "Data/scp/WorkSkillScp/NeiDanBase.cse";
  Write(fileName, "");
  CConfigNeiDanBase table;
  EXPECT_EQ(table.Create(), 0);
  EXPECT_EQ(TakeTraceLines(),
            std::vector<std::string>{LoadFailedLine("Data\\scp\\WorkSkillScp\\NeiDanBase.cse")});

  Write(fileName, PillRow(1, "丹", 1, 20, 9001));
  ASSERT_EQ(table.Create(), 1);
  Change(fileName, "");
  EXPECT_NE(table.FindNeiDanBase(9001, 1, nullptr), nullptr);
  Change(fileName, PillRow(1, "丹", 1, 20, 9005) + PillRow(1, "新丹", 1, 30, 9005));
  EXPECT_EQ(table.FindNeiDanBase(9001, 1, nullptr), nullptr);
  ASSERT_NE(table.FindNeiDanBase(9005, 1, nullptr), nullptr);
  EXPECT_STREQ(table.FindNeiDanBase(9005, 1, nullptr)->name, "新丹");
}

TEST_F(MountStoneTablesTest, EveryTableNamesItsFileWhenItCannotLoad) {
  CConfigMSBaseProp baseProp;
  CConfigMSEffectLevel effectLevel;
  CConfigMSQuadrant quadrant;
  CConfigMSRevertGoodsNum revertGoods;
  CConfigMSUpgradeProp upgrade;
  CConfigNeiDanBase pills;
  EXPECT_EQ(baseProp.Create(), 0);
  EXPECT_EQ(effectLevel.Create(), 0);
  EXPECT_EQ(quadrant.Create(), 0);
  EXPECT_EQ(revertGoods.Create(), 0);
  EXPECT_EQ(upgrade.Create(), 0);
  EXPECT_EQ(pills.Create(), 0);
  EXPECT_EQ(TakeTraceLines(), (std::vector<std::string>{
                                  LoadFailedLine("data\\scp\\MSBaseProp.cse"),
                                  LoadFailedLine("Data\\scp\\MSEffectLevel.cse"),
                                  LoadFailedLine("Data\\scp\\MSQuadrant.cse"),
                                  LoadFailedLine("Data\\scp\\MSRevertGoodsNum.cse"),
                                  LoadFailedLine("Data\\scp\\MSUpgrade.cse"),
                                  LoadFailedLine("Data\\scp\\WorkSkillScp\\NeiDanBase.cse"),
                              }));
}

}  // namespace
}  // namespace velmora::test
