// The goods tables (five goods files, goods sounds, the two refinement tables) loaded through
// the stand-in script component, the refinement value, and CalcEquipProps through the
// stand-in container manager and effect factory.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "config/ConfigManager.h"
#include "config/ItemTables.h"
#include "interfaces/ContainerClient.h"
#include "interfaces/EffectClient.h"
#include "interfaces/Global.h"
#include "tests/config/ItemTablesTestSupport.h"
#include "tests/support/ModuleLibrary.h"

namespace velmora::test {
namespace {

using Cells = std::vector<std::string>;

// Paths for Write and Remove use forward slashes, while the table's own failure lines name the
// same files with backslashes. The constants stand in the order in which CConfigGoods loads the
// five files, and the failure test relies on that order.
constexpr const char* kEquipmentFile = "Data/Scp/Equipment.cse";
constexpr const char* kMedicamentFile = "Data/Scp/Medicament.cse";
constexpr const char* kWarrantFile = "Data/Scp/Warrant.cse";
constexpr const char* kValuablesFile = "Data/Scp/Valuables.cse";
constexpr const char* kXiuyanDutiesFile = "Data/Scp/XiuyanDuties.cse";

// A goods row of the given width: column c holds 1000 + c, except the id (0), the name (1),
// the class (2), the description (17) and the columns set.
Cells GoodsRow(int columns, int id, int goodsClass, const std::map<int, std::string>& set = {}) {
  // The width must be at least 18, because column 17 is written whatever the width is. The entries
  // of set go in last, so they can replace the fixed cells too, such as the name in column 1; a
  // column in set must lie inside the width.
  Cells row;
  for (int c = 0; c < columns; ++c) row.push_back(std::to_string(1000 + c));
  row[0] = std::to_string(id);
  row[1] = "物品" + std::to_string(id);
  row[2] = std::to_string(goodsClass);
  row[17] = "说明" + std::to_string(id);
  for (const auto& [column, text] : set) row[static_cast<std::size_t>(column)] = text;
  return row;
}

// The header and the rows of a goods file.
std::string GoodsFile(const std::vector<Cells>& rows) {
  // Row 0 is a header of three cells, shorter than the goods rows below it. The goods ids
  // therefore start at row 1.
  std::vector<Cells> all = {{"编号", "名称", "类别"}};
  all.insert(all.end(), rows.begin(), rows.end());
  return CsvText(all);
}

// A manager that reads the goods, map and refinement tables and passes the others over, so
// that LoadAllScript succeeds and publishes it; or, when told, fails at the last table.
class ItemTablesManager final : public CConfigManager {
 public:
  // With completes false the goods and the other real tables still load, but PetEquipCuiLianInfo
  // answers 0. LoadAllScript then fails after the records are already in memory.
  explicit ItemTablesManager(bool completes = true) : completes_(completes) {}

  // LoadTable is protected, so this is the way for a test to load a single table without running
  // LoadAllScript and without publishing the manager.
  int Load(ConfigTable table) { return LoadTable(table); }

 protected:
  // The listed tables go to the real loader and need their files on disk. A table passed over must
  // answer 1, since a 0 from any table counts as a failed load.
  int LoadTable(ConfigTable table) override {
    switch (table) {
      case ConfigTable::MapInfo:
      case ConfigTable::Goods:
      case ConfigTable::GoodsSound:
      case ConfigTable::EquipmentZL:
      case ConfigTable::EquipmentZLSuite:
        return CConfigManager::LoadTable(table);
      case ConfigTable::PetEquipCuiLianInfo:
        return completes_ ? 1 : 0;
      default:
        return 1;
    }
  }

 private:
  const bool completes_;
};

// Each test gets a fresh goods_, and the files must be written before Create reads them. A test
// that wants other rows calls WriteOneOfEachKind first and then overwrites single files, so that
// the remaining kinds still load.
class GoodsTableTest : public ItemTablesScriptTest {
 protected:
  // One row of each kind, each with a column 32.
  void WriteOneOfEachKind() {
    // An equipment row runs to column 92, hence the width of 93. The other kinds need no more than
    // 33 columns, which ends them at column 32.
    Write(kEquipmentFile, GoodsFile({GoodsRow(93, 101, 1)}));
    Write(kMedicamentFile, GoodsFile({GoodsRow(33, 201, 2)}));
    Write(kWarrantFile, GoodsFile({GoodsRow(33, 301, 3)}));
    Write(kValuablesFile, GoodsFile({GoodsRow(33, 401, 4)}));
    Write(kXiuyanDutiesFile, GoodsFile({GoodsRow(33, 501, 5)}));
  }

  CConfigGoods goods_;
};

// Every cell holds 1000 plus its column, so an expected number tells which column it came from:
// 1044 is column 44. A field read from a neighbouring column shows up as a difference of one.
TEST_F(GoodsTableTest, ReadsEveryColumnOfEachKind) {
  Cells equipment = GoodsRow(93, 101, 1);
  equipment[1] = std::string(40, 'n');    // 31 characters are kept
  equipment[17] = std::string(300, 'd');  // 255 characters are kept
  Write(kEquipmentFile, GoodsFile({equipment}));
  Write(kMedicamentFile, GoodsFile({GoodsRow(33, 201, 2)}));
  Write(kWarrantFile, GoodsFile({GoodsRow(33, 301, 3)}));
  // This row stops at column 26, the last of the columns that the kinds share, so it also shows
  // that a valuables row needs nothing beyond them.
  Write(kValuablesFile, GoodsFile({GoodsRow(27, 401, 4)}));
  Write(kXiuyanDutiesFile, GoodsFile({GoodsRow(33, 501, 5)}));
  ASSERT_EQ(goods_.Create(), 1);
  EXPECT_TRUE(trace_.lines.empty());

  const EquipmentRecord* e = goods_.GetEquipment(101, 0);
  EXPECT_EQ(e->goods.id, 101);
  EXPECT_EQ(std::string(e->goods.name), std::string(31, 'n'));
  EXPECT_EQ(e->goods.values[0], 1);
  // values[0] is the class from column 2, which GoodsRow sets to 1, so the pattern starts at index
  // 1. Indices 1 to 14 are columns 3 to 16; column 17 is the description, and moreValues takes up
  // again at column 18.
  for (int i = 1; i < 15; ++i) EXPECT_EQ(e->goods.values[i], 1002 + i) << i;
  EXPECT_EQ(std::string(e->goods.description), std::string(255, 'd'));
  for (int i = 0; i < 9; ++i) EXPECT_EQ(e->goods.moreValues[i], 1018 + i) << i;
  // The row does have a column 32, but for equipment it belongs to equipValues: index 5 expects
  // 1027 + 5 = 1032. The extra field of the shared part stays 0.
  EXPECT_EQ(e->goods.extra, 0);
  // Level 0 is the row as read; columns 35 to 42 grow with the level, the others do not.
  for (int i = 0; i < 17; ++i) EXPECT_EQ(e->equipValues[i], 1027 + i) << i;
  for (int i = 0; i < 24; ++i) EXPECT_EQ(e->moreEquipValues[i], 1046 + i) << i;
  // The ten pairs are not contiguous in the file. The first is columns 44 and 45, then columns 46
  // to 69 fill moreEquipValues, and the other nine pairs run from 70 to 87. Pair 1, for example,
  // expects 1070 and 1071.
  const std::array<int, 10> first = {1044, 1070, 1072, 1074, 1076, 1078, 1080, 1082, 1084, 1086};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(e->pairFirst[i], first[i]) << i;
    EXPECT_EQ(e->pairSecond[i], first[i] + 1) << i;
  }
  for (int i = 0; i < 5; ++i) EXPECT_EQ(e->lastValues[i], 1088 + i) << i;

  const MedicamentRecord* m = goods_.GetMedicament(201);
  EXPECT_EQ(std::string(m->goods.name), "物品201");
  EXPECT_EQ(std::string(m->goods.description), "说明201");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(m->medicamentValues[i], 1027 + i) << i;
  EXPECT_EQ(m->goods.extra, 1032);

  // Column 32 is a medicament's only: the other kinds keep extra 0.
  EXPECT_EQ(goods_.GetWarrant(301)->extra, 0);
  EXPECT_EQ(goods_.GetWarrant(301)->moreValues[8], 1026);
  EXPECT_EQ(goods_.GetValuables(401)->id, 401);
  // The record is reached through GetGoods and cast, which depends on the shared goods part lying
  // at the start of XiuyanDutiesRecord and on 501 having come from that kind's file. Casting the
  // answer for another kind would read past its record.
  const auto* duties = reinterpret_cast<const XiuyanDutiesRecord*>(goods_.GetGoods(501));
  EXPECT_EQ(duties->goods.id, 501);
  EXPECT_EQ(duties->goods.extra, 0);
  EXPECT_EQ(duties->dutyValues[0], 1027);
  EXPECT_EQ(duties->dutyValues[2], 1029);
  // The row continues with 1030 and 1031 after the three duty values, yet the reserved fields stay
  // 0, so those cells are not copied into them.
  EXPECT_EQ(duties->reserved[0], 0);
  EXPECT_EQ(duties->reserved[1], 0);
}

// A query that finds nothing answers a zeroed record and not null, so callers can read fields
// without a check. An id of 0 is how they recognise it.
TEST_F(GoodsTableTest, QueriesAnswerTheirKindOrTheZeroedDefault) {
  WriteOneOfEachKind();
  // An equipment row that says warrant, and a medicament row that says equipment.
  Write(kEquipmentFile, GoodsFile({GoodsRow(93, 101, 1), GoodsRow(93, 102, 3)}));
  Write(kMedicamentFile, GoodsFile({GoodsRow(33, 201, 2), GoodsRow(33, 202, 1)}));
  ASSERT_EQ(goods_.Create(), 1);

  const GoodsRecord* noGoods = goods_.GetGoods(999);
  ASSERT_NE(noGoods, nullptr);
  EXPECT_EQ(noGoods->id, 0);
  EXPECT_EQ(noGoods->name[0], '\0');
  const EquipmentRecord* noEquipment = goods_.GetEquipment(999, 0);
  ASSERT_NE(noEquipment, nullptr);
  EXPECT_EQ(noEquipment->goods.id, 0);
  // Index 8 is column 35, the first column that grows with the level, so the default is zero in
  // the enhanced part as well.
  EXPECT_EQ(noEquipment->equipValues[8], 0);
  const MedicamentRecord* noMedicament = goods_.GetMedicament(999);
  ASSERT_NE(noMedicament, nullptr);
  EXPECT_EQ(noMedicament->goods.id, 0);
  ASSERT_NE(goods_.GetWarrant(999), nullptr);
  ASSERT_NE(goods_.GetValuables(999), nullptr);

  // GetGoods looks at neither the class nor the file, so the two rows with a mismatched class are
  // found here although the queries by kind turn some of them away.
  for (const int id : {101, 102, 201, 202, 301, 401, 501}) {
    EXPECT_EQ(goods_.GetGoods(id)->id, id) << id;
  }
  struct Case {
    const char* query;
    int found;  // the id answered; 0 for the default record
    int answered;
  };
  // GetEquipment and GetMedicament need both the right file and the right class: 102 fails by its
  // class, 202 by its file for equipment and by its class for medicament. GetWarrant goes by the
  // class, so 102 from the equipment file with class 3 is answered. Levels run from 0 to 9, and 10
  // and -1 give the default.
  const Case cases[] = {
      {"GetEquipment(101, 0)", 101, goods_.GetEquipment(101, 0)->goods.id},
      {"GetEquipment(101, 9)", 101, goods_.GetEquipment(101, 9)->goods.id},
      {"GetEquipment(101, 10)", 0, goods_.GetEquipment(101, 10)->goods.id},
      {"GetEquipment(101, -1)", 0, goods_.GetEquipment(101, -1)->goods.id},
      {"GetEquipment(201, 0)", 0, goods_.GetEquipment(201, 0)->goods.id},
      {"GetEquipment(102, 0)", 0, goods_.GetEquipment(102, 0)->goods.id},
      {"GetEquipment(202, 0)", 0, goods_.GetEquipment(202, 0)->goods.id},
      {"GetMedicament(201)", 201, goods_.GetMedicament(201)->goods.id},
      {"GetMedicament(101)", 0, goods_.GetMedicament(101)->goods.id},
      {"GetMedicament(202)", 0, goods_.GetMedicament(202)->goods.id},
      {"GetWarrant(301)", 301, goods_.GetWarrant(301)->id},
      {"GetWarrant(102)", 102, goods_.GetWarrant(102)->id},
      {"GetWarrant(401)", 0, goods_.GetWarrant(401)->id},
      {"GetWarrant(501)", 0, goods_.GetWarrant(501)->id},
      {"GetValuables(401)", 401, goods_.GetValuables(401)->id},
      {"GetValuables(301)", 0, goods_.GetValuables(301)->id},
  };
  for (const Case& c : cases) EXPECT_EQ(c.answered, c.found) << c.query;
  // The same pointer comes back for a level out of range, a wrong kind and an unknown id. One
  // default record is shared between these answers, so nobody may write to it.
  EXPECT_EQ(goods_.GetEquipment(101, 10), noEquipment);
  EXPECT_EQ(goods_.GetEquipment(201, 0), noEquipment);
}

// The base values are chosen for the edges of the growth rule: a plain number, zero, a negative,
// the smallest positive and one close to the int limit.
TEST_F(GoodsTableTest, DerivesTheNineEnhancementLevels) {
  // Columns 35 to 42: 100, 0, -5, 1, 2000000000, then three more of 100.
  WriteOneOfEachKind();
  Write(kEquipmentFile, GoodsFile({GoodsRow(93, 101, 1,
                                                {{35, "100"},
                                                 {36, "0"},
                                                 {37, "-5"},
                                                 {38, "1"},
                                                 {39, "2000000000"},
                                                 {40, "100"},
                                                 {41, "100"},
                                                 {42, "100"}})}));
  ASSERT_EQ(goods_.Create(), 1);

  // Growth compounds from level to level and does not add a fixed step: 100 gains 6 at level 1 and
  // 22 at level 9.
  const std::array<int, 10> hundred = {100, 106, 113, 122, 132, 144, 157, 173, 191, 213};
  // Even a base of 1 rises at each level, from 1 to 2 at the first, so a small value is never
  // stuck through rounding.
  const std::array<int, 10> one = {1, 2, 3, 5, 7, 10, 13, 17, 21, 26};
  // Level 1 is 2000000000 plus 5 percent plus 1, which still fits. The next step would pass
  // 2147483647, so the value stops at INT_MAX and stays there for the remaining levels without
  // wrapping to a negative.
  const std::array<int, 10> huge = {2000000000, 2100000001, INT_MAX, INT_MAX, INT_MAX,
                                    INT_MAX,    INT_MAX,    INT_MAX, INT_MAX, INT_MAX};
  for (int level = 0; level < 10; ++level) {
    const EquipmentRecord* e = goods_.GetEquipment(101, level);
    // EquipValue turns a file column into an index of equipValues. Column 27 is index 0, so column
    // 35 becomes 8 and the checks can speak in file columns.
    const auto value = [e](int column) {
      return e->equipValues[EquipmentRecord::EquipValue(column)];
    };
    EXPECT_EQ(value(35), hundred[level]) << level;
    // Zero gets no growth, which keeps a property that the goods lack at zero on every level.
    EXPECT_EQ(value(36), 0) << level;
    // A negative base survives on level 0, where the row is kept as read, and becomes 0 from level
    // 1 on.
    EXPECT_EQ(value(37), level == 0 ? -5 : 0) << level;
    EXPECT_EQ(value(38), one[level]) << level;
    EXPECT_EQ(value(39), huge[level]) << level;
    EXPECT_EQ(value(42), hundred[level]) << level;
    // Everything else is level 0's.
    EXPECT_EQ(value(34), 1034) << level;
    // Columns 34 and 43 lie directly outside the growing range of 35 to 42, so an off-by-one at
    // either end would show here.
    EXPECT_EQ(value(43), 1043) << level;
    EXPECT_EQ(e->goods.id, 101) << level;
    EXPECT_EQ(e->lastValues[4], 1092) << level;
  }
}

TEST_F(GoodsTableTest, ReportsARepeatedIdAndKeepsTheFirstRow) {
  WriteOneOfEachKind();
  Write(kMedicamentFile, GoodsFile({GoodsRow(33, 201, 2, {{1, "first"}}),
                                        GoodsRow(33, 201, 2, {{1, "second"}})}));
  // The second warrant row takes 101, which the equipment file has already used. Ids are unique
  // across the five files together, not within one file.
  Write(kWarrantFile, GoodsFile({GoodsRow(33, 301, 3), GoodsRow(33, 101, 3)}));
  // A repeated id costs its row and a warning, but it does not fail the load.
  ASSERT_EQ(goods_.Create(), 1);

  EXPECT_EQ(trace_.lines, (std::vector<std::string>{"警告：物品ID出现重复！[201]",
                                                    "警告：物品ID出现重复！[101]"}));
  EXPECT_STREQ(goods_.GetMedicament(201)->goods.name, "first");
  EXPECT_EQ(goods_.GetEquipment(101, 3)->goods.id, 101);
  // The warrant row for 101 was dropped, and the record kept under that id is equipment of class
  // 1, so the warrant query answers the default.
  EXPECT_EQ(goods_.GetWarrant(101)->id, 0);
  EXPECT_EQ(goods_.GetWarrant(301)->id, 301);
}

TEST_F(GoodsTableTest, StopsAtTheFirstGoodsFileThatFails) {
  // files, names and ids run in parallel and in load order; index failing picks the same kind in
  // all three.
  const char* files[] = {kEquipmentFile, kMedicamentFile, kWarrantFile, kValuablesFile,
                         kXiuyanDutiesFile};
  const char* names[] = {"Data\\Scp\\Equipment.cse", "Data\\Scp\\Medicament.cse",
                         "Data\\Scp\\Warrant.cse", "Data\\Scp\\Valuables.cse",
                         "Data\\Scp\\XiuyanDuties.cse"};
  const int ids[] = {101, 201, 301, 401, 501};
  for (int failing = 0; failing < 5; ++failing) {
    // Writing the whole set again restores the file that the previous pass removed or spoiled, so
    // exactly one file is bad in each pass.
    WriteOneOfEachKind();
    // A missing file, or one the component cannot parse.
    if (failing % 2 == 0) {
      Remove(files[failing]);
    } else {
      Write(files[failing], "id\r\n\"unclosed\r\n");
    }
    // Lines of the previous pass must go, because the check below compares the whole trace with a
    // single line.
    trace_.lines.clear();
    // A new object for each pass keeps records of earlier passes from being found.
    CConfigGoods goods;
    EXPECT_EQ(goods.Create(), 0) << failing;
    EXPECT_EQ(trace_.lines,
              std::vector<std::string>{std::string("加载") + names[failing] + "脚本不成功！"});
    for (int kind = 0; kind < 5; ++kind) {
      // Files before the failing one keep their records, while the failing one and those after it
      // leave none. With failing 2, ids 101 and 201 are found and 301, 401 and 501 give the
      // default's 0.
      EXPECT_EQ(goods.GetGoods(ids[kind])->id, kind < failing ? ids[kind] : 0)
          << failing << " " << kind;
    }
  }
}

TEST_F(GoodsTableTest, KnowsItsFilesByNameWhateverTheCase) {
  WriteOneOfEachKind();
  Write("Data/Scp/Other.cse", GoodsFile({GoodsRow(93, 701, 1)}));
  Write("Data/Scp/Header.cse", "id,name\r\n");
  // The loader is called directly here, without Create, so the path reaches goods_ in this
  // spelling. The match must ignore case for the equipment rows to be stored.
  EXPECT_EQ(loader_->LoadScript("DATA\\scp\\equipment.CSE", &goods_), 1);
  EXPECT_EQ(goods_.GetEquipment(101, 0)->goods.id, 101);
  // The file itself is well formed and holds a valid equipment row. It is the name that goods_
  // does not know, so the load answers 0 and id 701 is not stored.
  EXPECT_EQ(loader_->LoadScript("Data\\Scp\\Other.cse", &goods_), 0);
  EXPECT_EQ(goods_.GetGoods(701)->id, 0);
  // Null arguments are refused even under a known file name, and the answer is the same 0 as for
  // other failures.
  EXPECT_EQ(goods_.OnScriptLoad(nullptr, nullptr, "Data\\Scp\\Equipment.cse"), 0);
}

TEST_F(GoodsTableTest, RefusesAReloadAndKeepsItsRecords) {
  WriteOneOfEachKind();
  ASSERT_EQ(goods_.Create(), 1);
  // Callers may hold pointers into the table for as long as it lives, which is what refusing the
  // reload protects. The test keeps one from before the change to compare with.
  const GoodsRecord* before = goods_.GetGoods(101);
  Write(kEquipmentFile,
            GoodsFile({GoodsRow(93, 101, 1, {{1, "changed"}}), GoodsRow(93, 102, 1)}));
  // The file needs a later time to count as changed, and DeliverChanges then passes the change on.
  // Without both, the checks below would hold for the wrong reason.
  TouchLater(kEquipmentFile);
  DeliverChanges();
  // The same address, the old name and the absent id 102 together show that the reload neither
  // replaced, edited nor extended the records.
  EXPECT_EQ(goods_.GetGoods(101), before);
  EXPECT_STREQ(goods_.GetGoods(101)->name, "物品101");
  EXPECT_EQ(goods_.GetGoods(102)->id, 0);
}

TEST_F(ItemTablesScriptTest, TablesFailWithoutAScriptLoaderAndWithoutALine) {
  // The loader is shared by all tables through a static setter, so clearing it once affects all
  // four objects below. This failure is silent, unlike a missing file, which writes a line.
  CConfigManager::SetScriptLoader(nullptr);
  EXPECT_EQ(CConfigGoods().Create(), 0);
  EXPECT_EQ(CConfigGoodsSound().Create(), 0);
  EXPECT_EQ(CConfigEquipmentZL().Create(), 0);
  EXPECT_EQ(CConfigEquipmentZLSuite().Create(), 0);
  EXPECT_TRUE(trace_.lines.empty());
}

TEST_F(ItemTablesScriptTest, MissingSoundAndRefinementFilesAreNamed) {
  EXPECT_EQ(CConfigGoodsSound().Create(), 0);
  EXPECT_EQ(CConfigEquipmentZL().Create(), 0);
  EXPECT_EQ(CConfigEquipmentZLSuite().Create(), 0);
  // The lines carry the paths as the tables spell them: the sounds use Data\Scp, the two
  // refinement tables data\scp. One line per table, in the order of the Create calls.
  EXPECT_EQ(trace_.lines,
            (std::vector<std::string>{"加载Data\\Scp\\GoodsSound.cse脚本不成功！",
                                      "加载data\\scp\\EquipmentZL.cse脚本不成功！",
                                      "加载data\\scp\\EquipmentZLSuite.cse脚本不成功！"}));
}

TEST_F(ItemTablesScriptTest, GoodsSoundsFromRowOneWithTheLaterRowWinning) {
  // The header's cells are numbers here, to show that row 0 is not read.
  Write("Data/Scp/GoodsSound.cse",
            CsvText({{"0", "7", "0", "9", "9", "9", "9", "9", "9", "9"},
                     {"a", "5", "b", "1", "2", "3", "4", "5", "6", "7"},
                     {"c", "6", "d", "8"},
                     {"e", "5", "f", "11", "12", "13", "14", "15", "16", "17"}}));
  CConfigGoodsSound sounds;
  ASSERT_EQ(sounds.Create(), 1);
  // Column 1 is the goods id and columns 3 to 9 are the seven sounds; columns 0 and 2 are text
  // that is passed over. Id 5 occurs twice and the later row replaces the earlier one entirely,
  // unlike goods rows, where the first one stays.
  EXPECT_EQ(sounds.GetGoodsSound(5, 0), 11);
  EXPECT_EQ(sounds.GetGoodsSound(5, 6), 17);
  EXPECT_EQ(sounds.GetGoodsSound(6, 0), 8);
  EXPECT_EQ(sounds.GetGoodsSound(6, 1), 0);  // a short row reads empty
  // Sound indices run from 0 to 6. Outside that range the answer is 0, the same as for an unknown
  // id.
  EXPECT_EQ(sounds.GetGoodsSound(5, 7), 0);
  EXPECT_EQ(sounds.GetGoodsSound(5, -1), 0);
  // Id 7 stands in the header row alone, with a 9 as its first sound. A 0 here proves that the row
  // was skipped.
  EXPECT_EQ(sounds.GetGoodsSound(7, 0), 0);

  // A reload starts afresh.
  Write("Data/Scp/GoodsSound.cse", CsvText({{"header"}, {"x", "6", "y", "21"}}));
  TouchLater("Data/Scp/GoodsSound.cse");
  DeliverChanges();
  EXPECT_EQ(sounds.GetGoodsSound(6, 0), 21);
  // Id 5 is not in the new file, so its earlier sounds must be gone; merging the reload into the
  // old rows would still answer 11.
  EXPECT_EQ(sounds.GetGoodsSound(5, 0), 0);
}

TEST_F(ItemTablesScriptTest, RefinementRowsFromRowZeroByByteKeys) {
  // The first three columns are the key and the next six the values. Keys are cut to a byte, so
  // 257 becomes 1 and the third row replaces the second under (1, 2, 3). The last row is short,
  // and its absent cells read as 0.
  Write("data/scp/EquipmentZL.cse",
            CsvText({{"kind", "grade", "quality", "v1", "v2", "v3", "v4", "v5", "v6"},
                     {"1", "2", "3", "10", "11", "12", "13", "14", "15"},
                     {"257", "2", "3", "20", "21", "22", "23", "24", "25"},
                     {"1", "2", "4", "30"}}));
  Write("data/scp/EquipmentZLSuite.cse",
            CsvText({{"suite", "pieces", "second", "first"}, {"3", "4", "20", "30"}}));
  CConfigEquipmentZL refinement;
  CConfigEquipmentZLSuite suites;
  ASSERT_EQ(refinement.Create(), 1);
  ASSERT_EQ(suites.Create(), 1);

  // The lambda asks the table on every call, so it also serves after the reload. An unknown key
  // gives an empty vector, which differs from a known key with six zeros.
  const auto six = [&](int a, int b, int c) {
    const int* values = refinement.GetEquipmentZL(a, b, c);
    return values != nullptr ? std::vector<int>(values, values + 6) : std::vector<int>{};
  };
  // The text header is the key (0, 0, 0) with zero values; 257 is key 1.
  EXPECT_EQ(six(0, 0, 0), std::vector<int>(6, 0));
  EXPECT_EQ(six(1, 2, 3), (std::vector<int>{20, 21, 22, 23, 24, 25}));
  // The query cuts its arguments in the same way: 513 is 2 * 256 + 1, 258 is 256 + 2 and 259 is
  // 256 + 3, so this is the key (1, 2, 3) again.
  EXPECT_EQ(six(513, 258, 259), (std::vector<int>{20, 21, 22, 23, 24, 25}));
  EXPECT_EQ(six(1, 2, 4), (std::vector<int>{30, 0, 0, 0, 0, 0}));
  // The order of the key parts matters; the same numbers in another order are a different key, and
  // an unknown key answers null.
  EXPECT_EQ(refinement.GetEquipmentZL(2, 1, 3), nullptr);

  const int* suite = suites.GetEquipmentZLSuite(3, 4);
  ASSERT_NE(suite, nullptr);
  // The values are stored in the reverse of the file order: 30 from column 3 comes first, then 20
  // from column 2.
  EXPECT_EQ(suite[0], 30);  // column 3 first
  EXPECT_EQ(suite[1], 20);
  // 259 and 260 are 3 and 4 as bytes, so the very same row is found.
  EXPECT_EQ(suites.GetEquipmentZLSuite(259, 260), suite);
  ASSERT_NE(suites.GetEquipmentZLSuite(0, 0), nullptr);
  EXPECT_EQ(suites.GetEquipmentZLSuite(0, 0)[0], 0);
  EXPECT_EQ(suites.GetEquipmentZLSuite(4, 3), nullptr);

  // Both accept a reload and start afresh.
  Write("data/scp/EquipmentZL.cse", CsvText({{"5", "5", "5", "1", "2", "3", "4", "5", "6"}}));
  Write("data/scp/EquipmentZLSuite.cse", CsvText({{"7", "7", "1", "2"}}));
  TouchLater("data/scp/EquipmentZL.cse");
  TouchLater("data/scp/EquipmentZLSuite.cse");
  DeliverChanges();
  EXPECT_EQ(six(5, 5, 5), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(refinement.GetEquipmentZL(1, 2, 3), nullptr);
  // The zero key existed because of the old text header, so it vanishes along with it.
  EXPECT_EQ(refinement.GetEquipmentZL(0, 0, 0), nullptr);
  ASSERT_NE(suites.GetEquipmentZLSuite(7, 7), nullptr);
  EXPECT_EQ(suites.GetEquipmentZLSuite(3, 4), nullptr);
}

// The manager is loaded by the test itself, so the test can first look at the state in which
// nothing is published. config_ is the same object seen through the interface that the modules
// use.
class PublishedManagerTest : public GoodsTableTest {
 protected:
  void WriteOwnTables() {
    WriteOneOfEachKind();
    // Column 91 holds the base of the refinement value. Row 102 has the same 40 but class 3, so a
    // 0 for it can come from the class check alone.
    Write(kEquipmentFile,
              GoodsFile({GoodsRow(93, 101, 1, {{91, "40"}}), GoodsRow(93, 102, 3, {{91, "40"}})}));
    // LoadAllScript stops at a table that fails, so the map file and the sound and refinement
    // files must exist even though they hold next to nothing.
    Write("Data/Scp/mapinfor.res",
              "<mapinfor><about/><maps><map mapid=\"1\"/></maps></mapinfor>");
    Write("Data/Scp/GoodsSound.cse", "header\r\n");
    Write("data/scp/EquipmentZL.cse", "header\r\n");
    Write("data/scp/EquipmentZLSuite.cse", "header\r\n");
  }

  ItemTablesManager manager_;
  IConfigManager& config_ = manager_;
};

TEST_F(PublishedManagerTest, RefinementValueAddsTheQualityBonus) {
  WriteOwnTables();
  {
    // The goods are loaded, but a later table fails: the manager is never handed to the
    // modules, so there is nothing to read through.
    ItemTablesManager unfinished(false);
    ASSERT_EQ(unfinished.LoadAllScript(), 0);
    // The record is found by asking this object directly, while the refinement value goes through
    // the published manager and so answers 0 below.
    EXPECT_EQ(unfinished.GetEquipment(101, 0)->goods.id, 101);
    EXPECT_EQ(CConfigManager::GetPublished(), nullptr);
    EXPECT_EQ(unfinished.GetEquipmentZLValue(2, 101), 0);
  }

  ASSERT_EQ(manager_.LoadAllScript(), 1);
  ASSERT_EQ(CConfigManager::GetPublished(), &config_);
  struct Case {
    int quality;
    int value;
  };
  // Quality 2 adds 10 to the base of 40 and quality 3 adds 15; the other values get the base
  // alone. Just the low byte counts: 258 - 256 is 2, and -253 + 256 is 3.
  const Case cases[] = {{0, 40}, {1, 40}, {2, 50}, {3, 55}, {4, 40}, {258, 50}, {-253, 55}};
  for (const Case& c : cases)
    EXPECT_EQ(config_.GetEquipmentZLValue(c.quality, 101), c.value) << c.quality;
  // Unknown goods, a medicament, an equipment row of another class: 0.
  for (const int id : {999, 201, 102}) EXPECT_EQ(config_.GetEquipmentZLValue(2, id), 0) << id;
}

// g as CalcEquipProps sees it: the container manager and the effect factory, nothing else.
class ServicesOnlyGlobal final : public IGlobal {
 public:
  // SetUp fills both pointers through the libraries' create functions and TearDown releases them.
  // A test may set one to null for a while to make a service missing, but must put it back.
  IContainerMgr* containers = nullptr;
  IEffectFactory* effects = nullptr;

  IColdTimeSys* GetColdTimeSys() override { return nullptr; }
  ISound* GetSound() override { return nullptr; }
  IChatClient* GetChatClient() override { return nullptr; }
  IController* GetController() override { return nullptr; }
  IFriendClient* GetFriendClient() override { return nullptr; }
  IInteractClient* GetInteractClient() override { return nullptr; }
  IContainerMgr* GetContainerMgr() override { return containers; }
  IPKSystem* GetPKSystem() override { return nullptr; }
  ITeamClient* GetTeamClient() override { return nullptr; }
  IStatusSys* GetStatusSys() override { return nullptr; }
  IEffectFactory* GetEffectFactory() override { return effects; }
  IMedicineClient* GetMedicineClient() override { return nullptr; }
  IWorkSkillSys* GetWorkSkillSys() override { return nullptr; }
  INpcTradeClient* GetNpcTradeClient() override { return nullptr; }
  IKeywordFilter* GetKeywordFilter() override { return nullptr; }
  IClanClient* GetClanClient() override { return nullptr; }
  void SetScreenUpdate(int) override {}
  ILoginInfo* GetLoginInfo() override { return nullptr; }
  IFriendClient2* GetFriendClient2() override { return nullptr; }
  IOrbitAccountClient* GetAccountClient() override { return nullptr; }
  IFriendClient3* GetFriendClient3() override { return nullptr; }
  int GetShared1() override { return 0; }
  int SetShared1(int) override { return 1; }
  void SetShared2(int) override {}
  int GetShared2() override { return 0; }
  int GetClientType() override { return 1; }
  int GetShared3() override { return 0; }
  void SetShared3(int) override {}
  IResFileLoader* GetResFileLoader() override { return nullptr; }
};

class ActorStub final : public IGameActor {
 public:
  // The mark is the last byte of an otherwise zero id, so actors with different marks have
  // different containers.
  explicit ActorStub(std::uint8_t mark) { id_.bytes[15] = mark; }
  ActorId GetActorId() override { return id_; }

 private:
  ActorId id_{};
};

// The stand-in container manager and effect factory from the install tree, reached through g.
class CalcEquipPropsTest : public GoodsTableTest {
 protected:
  // The libraries must be loaded before their functions are looked up, both services must exist
  // before SetGlobal shows them to the config code, and the goods are loaded last.
  void SetUp() override {
    GoodsTableTest::SetUp();
    ASSERT_TRUE(containerLibrary_.IsLoaded());
    ASSERT_TRUE(effectLibrary_.IsLoaded());
    const auto createContainers =
        containerLibrary_.Export<CreateContainerMgrFn>("CreateContainerMgr");
    const auto createEffects = effectLibrary_.Export<CreateEffectFactoryFn>("CreateEffectFactory");
    ASSERT_NE(createContainers, nullptr);
    ASSERT_NE(createEffects, nullptr);
    ASSERT_NE(createContainers(&global_.containers, &global_), 0);
    ASSERT_NE(createEffects(&global_.effects, &global_, 0), 0);
    CConfigManager::SetGlobal(&global_);

    // Columns 35 to 42 of the worn goods: pairs to halve.
    WriteOneOfEachKind();
    // Goods 101 has pairs with odd sums, so halving has to round. Goods 102 is even, to be worn at
    // a higher level, and 103 has a negative sum.
    Write(kEquipmentFile, GoodsFile({GoodsRow(93, 101, 1,
                                                  {{35, "10"},
                                                   {36, "21"},
                                                   {37, "30"},
                                                   {38, "41"},
                                                   {39, "50"},
                                                   {40, "61"},
                                                   {41, "70"},
                                                   {42, "81"}}),
                                         GoodsRow(93, 102, 1,
                                                  {{35, "100"},
                                                   {36, "100"},
                                                   {37, "100"},
                                                   {38, "100"},
                                                   {39, "100"},
                                                   {40, "100"},
                                                   {41, "100"},
                                                   {42, "100"}}),
                                         GoodsRow(93, 103, 1,
                                                  {{35, "-3"},
                                                   {36, "0"},
                                                   {37, "0"},
                                                   {38, "0"},
                                                   {39, "0"},
                                                   {40, "0"},
                                                   {41, "0"},
                                                   {42, "0"}})}));
    ASSERT_EQ(manager_.Load(ConfigTable::Goods), 1);
  }

  void TearDown() override {
    // The static pointer is cleared first, so that nothing reaches the services during their
    // release and no pointer to global_ outlives the test. The null checks matter because TearDown
    // also runs when SetUp has stopped early.
    CConfigManager::SetGlobal(nullptr);
    if (global_.containers != nullptr) global_.containers->Release();
    if (global_.effects != nullptr) global_.effects->Release();
    GoodsTableTest::TearDown();
  }

  // Puts goods into the actor's equipment container at a position.
  void Wear(IContainer* worn, int position, std::uint64_t handle, int goodsId, int level,
            std::vector<int> codes, int extraCode) {
    // AddGoods is always handed ten codes, so a shorter list is filled up with zeros, which stand
    // for no property.
    codes.resize(10, 0);
    ASSERT_EQ(global_.containers->AddGoods(handle, goodsId, level, codes.data(), extraCode), 1);
    // The container stores the handle and not the goods id. The manager must know the goods under
    // that handle before they can count.
    ASSERT_EQ(worn->SetItemAt(position, handle), 1);
  }

  IContainer* EquipmentOf(ActorStub& actor) {
    // This call creates the actor's container. An actor for whom it was never made has none, which
    // the test of missing services uses.
    return global_.containers->GetContainerHolder(container_kind::Equipment)
        ->CreateContainer(actor.GetActorId());
  }

  // Members are destroyed in reverse order, so both libraries stay loaded until after global_ and
  // the manager are gone. The service objects run code from these libraries and are released
  // earlier, in TearDown.
  ModuleLibrary containerLibrary_{"ContainerClient.dll"};
  ModuleLibrary effectLibrary_{"EffectClient.dll"};
  ServicesOnlyGlobal global_;
  ItemTablesManager manager_;
  IConfigManager& config_ = manager_;
};

TEST_F(CalcEquipPropsTest, SumsThePairsAndTheListedPropertiesOfPositionsFiveToTwelve) {
  ActorStub actor(1);
  IContainer* worn = EquipmentOf(actor);
  // The codes go to the index they name: 1 gains 5, 43 gains 2, and the extra code puts -4 at 20.
  // Property 7 is not among those summed, so its 9 appears nowhere.
  Wear(worn, 5, 1, 101, 0,
       {MakePropertyCode(1, 5), 0, MakePropertyCode(7, 9), MakePropertyCode(43, 2)},
       MakePropertyCode(20, -4));
  Wear(worn, 6, 2, 102, 1, {}, 0);       // level 1: 106 in every enhanced column
  ASSERT_EQ(worn->SetItemAt(8, 77), 1);  // a handle without goods
  // Property 0 and property 44, which is past the last index 43, are both passed over. Property 6
  // adds its 1 to the total that also receives the first pair.
  Wear(worn, 9, 3, 103, 0,
       {MakePropertyCode(0, 50), MakePropertyCode(44, 3), MakePropertyCode(6, 1)}, 0);
  // Without a goods record there are no pairs to add, but the codes on the item itself still
  // count, giving 8 at index 2.
  Wear(worn, 12, 4, 999, 0, {MakePropertyCode(2, 8)}, 0);   // goods the table lacks
  Wear(worn, 4, 5, 101, 0, {MakePropertyCode(1, 100)}, 0);  // not worn: outside 5 to 12
  Wear(worn, 13, 6, 101, 0, {MakePropertyCode(1, 100)}, 0);

  std::array<int, 44> totals;
  // The fill differs from any expected total, so the comparison also shows that untouched entries
  // were set to 0 first.
  totals.fill(77);
  ASSERT_EQ(config_.CalcEquipProps(&actor, totals.data(), 12345), 1);
  std::array<int, 44> expected{};
  expected[1] = 5;
  expected[2] = 8;
  // This is 15 + 106 - 1 + 1 = 121. Each item's pair is halved before it is added; halving the
  // joint sum at the end would round differently.
  expected[6] = (10 + 21) / 2 + 106 + (-3 + 0) / 2 + 1;  // -3 / 2 truncates toward zero
  // The other pairs follow the same rule: 55 + 106 = 161 here, 35 + 106 = 141 at index 24 and 75 +
  // 106 = 181 at index 26.
  expected[16] = (50 + 61) / 2 + 106;
  expected[20] = -4;
  expected[24] = (30 + 41) / 2 + 106;
  expected[26] = (70 + 81) / 2 + 106;
  expected[43] = 2;
  EXPECT_EQ(totals, expected);
}

TEST_F(CalcEquipPropsTest, AnswersZeroAndLeavesTheTotalsWhenAServiceIsMissing) {
  ActorStub actor(1);
  ActorStub stranger(2);
  // The actor has a container with goods in it, so the zeros below come from the missing service
  // and not from an empty container.
  Wear(EquipmentOf(actor), 5, 1, 101, 0, {}, 0);
  std::array<int, 44> totals;
  totals.fill(77);
  const std::array<int, 44> untouched = totals;

  EXPECT_EQ(config_.CalcEquipProps(nullptr, totals.data(), 0), 0);
  EXPECT_EQ(config_.CalcEquipProps(&stranger, totals.data(), 0), 0);  // no container
  // Each service is taken away alone and put back afterwards. That keeps the cases apart and
  // leaves TearDown a pointer to release.
  IEffectFactory* effects = std::exchange(global_.effects, nullptr);
  EXPECT_EQ(config_.CalcEquipProps(&actor, totals.data(), 0), 0);
  global_.effects = effects;
  IContainerMgr* containers = std::exchange(global_.containers, nullptr);
  EXPECT_EQ(config_.CalcEquipProps(&actor, totals.data(), 0), 0);
  global_.containers = containers;
  CConfigManager::SetGlobal(nullptr);
  EXPECT_EQ(config_.CalcEquipProps(&actor, totals.data(), 0), 0);
  // One comparison covers all five failures: the totals must not even be cleared before the
  // services have been checked.
  EXPECT_EQ(totals, untouched);
}

// The generator's files for these tables, loaded as LoadAllScript loads them.
using GeneratedItemTablesTest = ItemTablesScriptTest;

TEST_F(GeneratedItemTablesTest, SampleTablesLoadWithTheirEdgeRows) {
  GenerateSampleData(1);
  ItemTablesManager manager;
  IConfigManager& config = manager;
  ASSERT_EQ(manager.LoadAllScript(), 1);
  // A normal start writes no warning (repeated ids are GoodsTableTest's fixtures).
  EXPECT_EQ(trace_.lines, std::vector<std::string>{});

  // The ids of a kind start at a multiple of ten thousand plus one. At scale 1 the checks reach
  // the last ones, such as 10012, 20008, 30006 and 50004, and 10013 is already unknown.
  EXPECT_EQ(config.GetEquipment(10001, 0)->goods.values[0], goods_class::Equipment);
  EXPECT_EQ(config.GetEquipment(10012, 9)->goods.id, 10012);
  EXPECT_EQ(config.GetGoods(10013)->id, 0);
  // The eight growing columns lie side by side from this index, so enhanced + 7 is the last of
  // them.
  const int enhanced = EquipmentRecord::EquipValue(kEnhancedFirstColumn);
  // 106 and 113 are levels 1 and 2 of a base of 100, as in the test of the nine levels.
  EXPECT_EQ(config.GetEquipment(10002, 1)->equipValues[enhanced], 106);
  EXPECT_EQ(config.GetEquipment(10002, 2)->equipValues[enhanced + 7], 113);
  // A 0 on level 9 is what a base of zero or below gives; a positive one would have grown.
  EXPECT_EQ(config.GetEquipment(10004, 9)->equipValues[enhanced], 0);
  EXPECT_EQ(config.GetMedicament(20008)->goods.id, 20008);
  EXPECT_GT(config.GetMedicament(20001)->goods.values[kGoodsStackLimitValue], 1);
  EXPECT_EQ(config.GetWarrant(30006)->id, 30006);
  EXPECT_EQ(config.GetValuables(40001)->values[kGoodsStackLimitValue], 99);
  EXPECT_EQ(config.GetGoods(50004)->id, 50004);
  EXPECT_EQ(config.GetGoodsSound(10001, 0), 3201);
  EXPECT_EQ(config.GetGoodsSound(20001, 6), 3107);
  ASSERT_NE(config.GetEquipmentZL(4, 5, 3), nullptr);
  EXPECT_EQ(config.GetEquipmentZL(4, 5, 3)[5], 468);
  // The zero key comes from the text header of the generated file, which is read as a row with
  // zero values.
  EXPECT_EQ(config.GetEquipmentZL(0, 0, 0)[0], 0);
  ASSERT_NE(config.GetEquipmentZLSuite(4, 8), nullptr);
  EXPECT_EQ(config.GetEquipmentZLSuite(4, 8)[0], 408);
  EXPECT_EQ(config.GetEquipmentZLValue(2, 10001), 30);
}

TEST_F(GeneratedItemTablesTest, TheScaleMultipliesTheGoods) {
  GenerateSampleData(3);
  ItemTablesManager manager;
  IConfigManager& config = manager;
  ASSERT_EQ(manager.LoadAllScript(), 1);
  // The last id of each kind at scale 3.
  for (const int last : {10036, 20024, 30018, 40018, 50012}) {
    // The scale multiplies the count of each kind: 12, 8, 6, 6 and 4 goods become 36, 24, 18, 18
    // and 12. The id after the last one must be unknown, so a surplus row is noticed too.
    EXPECT_EQ(config.GetGoods(last)->id, last);
    EXPECT_EQ(config.GetGoods(last + 1)->id, 0);
  }
  EXPECT_EQ(config.GetGoodsSound(10036, 0), 3031);
}

}  // namespace
}  // namespace velmora::test
