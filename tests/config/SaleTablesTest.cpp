// The malls, the sale table, the fragment exchange and the clan positions, loaded from files
// through the stand-in script component.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "config/SaleTables.h"
#include "tests/config/SaleEquipmentOtherFixture.h"

namespace velmora::test {
namespace {

// Three cells that repeat at the end of a sale row. The first material sits in columns 19, 20 and
// 21, the next in 22, 23 and 24, so material j starts at column 19 + 3 * j.
struct Material {
  int itemId;
  int col20;
  int count;
};

// A sale row: sale id, group, name, then columns 3 to 18 with col8, col12 and the material
// count as given (the other numbered columns hold 100 + their column), then the materials.
std::string SaleLine(int saleId, int group, const std::string& name,
                     const std::vector<Material>& materials, int col8 = 108, int col12 = 112,
                     int materialCount = -1) {
  std::vector<std::string> cells = {std::to_string(saleId), std::to_string(group), name, "103",
                                    "104"};
  for (int column = 5; column <= 14; ++column) {
    // col8 and col12 can be chosen because the sale table acts on them: col8 is limited in group
    // 3, and col12 is the list key in group 2.
    const int value = column == 8 ? col8 : column == 12 ? col12 : 100 + column;
    cells.push_back(std::to_string(value));
  }
  // Column 15. A negative count means "as many as are given"; an explicit one may disagree with
  // the cells that follow, as when count 0 is written in front of a real material.
  cells.push_back(
      std::to_string(materialCount >= 0 ? materialCount : static_cast<int>(materials.size())));
  // Columns 16, 17 and 18: two texts and a number. They must stay between the count and the
  // materials, or every material cell shifts.
  cells.insert(cells.end(), {"标签", "说明", "118"});
  for (const Material& material : materials) {
    cells.push_back(std::to_string(material.itemId));
    cells.push_back(std::to_string(material.col20));
    cells.push_back(std::to_string(material.count));
  }
  return CsvLine(cells);
}

// Label cells read as the number 0, so a table that starts at row 0 takes this line for sale 0 of
// group 0. The rows of the tests therefore use neither sale id 0 nor group 0.
const std::string kSaleHeader = CsvLine({"销售ID", "组", "名称"});

// Stack limits of the goods a test names; any other item has none (0).
class TestMall final : public CConfigMall {
 public:
  // Item id to the largest allowed count. It must be filled before Create, because the packs are
  // compared with it while the rows are parsed.
  std::map<int, int> limits;

 protected:
  // Replaces the lookup of the goods, so no goods table has to be loaded here. An item without an
  // entry gives 0, which makes even a pack of 1 too large.
  int StackLimit(int itemId) const override {
    const auto found = limits.find(itemId);
    return found != limits.end() ? found->second : 0;
  }
};

// The same replacement for the sale table, where the result weighs more: a pack above the limit
// fails the file here, while a mall only reports it.
class TestWQTrade final : public CConfigWQTrade {
 public:
  std::map<int, int> limits;

 protected:
  int StackLimit(int itemId) const override {
    const auto found = limits.find(itemId);
    return found != limits.end() ? found->second : 0;
  }
};

// The index plus one is the mall number, and Create reads the files in this order: entry 3 is mall
// 4, read after malls 1 to 3.
const char* const kMallPaths[] = {
    "Data/Scp/AnnualMall.cse",
    "Data/Scp/CrossSvrMall.cse",
    "Data/Scp/DuihuanMall.cse",
    "Data/Scp/XmasMall.cse",
    "Data/Scp/honourtradeitem.cse",
    "Data/Scp/DDGB_Mall.cse",
    "Data/Scp/Sground_Low_Honour_Mall.cse",
    "Data/Scp/Sground_High_Honour_Mall.cse",
};

class MallTest : public ScriptTablesTest {
 protected:
  // Every mall m holds sale m * 100 in group 1.
  void WriteEveryMall() const {
    // Create gives up at the first file it cannot load, so a test writes all eight and then
    // overwrites the one it is about.
    for (int m = 1; m <= 8; ++m) {
      Write(kMallPaths[m - 1], kSaleHeader + SaleLine(m * 100, 1, "商品", {}));
    }
  }

  TestMall mall_;
};

TEST_F(MallTest, LoadsEveryMallFromItsFile) {
  WriteEveryMall();
  // Both texts are longer than the record can hold: 40 characters against 31 for the name, 600
  // against 511 for the description.
  const std::string longName(40, 'n');
  const std::string longText(600, 'd');
  // The second row is spelled out cell by cell to place the long text in column 17. Its material
  // count in column 15 is 0, so it ends after column 18.
  Write(kMallPaths[0], kSaleHeader + SaleLine(11, 2, longName, {{7, 70, 3}, {8, 80, 4}}) +
                           CsvLine({"12", "2", "空", "0", "0", "0", "0", "0", "0", "0", "0", "0",
                                    "0", "0", "0", "0", "x", longText, "0"}));
  mall_.limits = {{7, 5}, {8, 5}};
  ASSERT_EQ(mall_.Create(), 1);
  // Packs of 3 and 4 stay below the limit of 5, and the two cut texts are not reported either.
  EXPECT_TRUE(trace_.lines.empty());

  for (int m = 2; m <= 8; ++m) {
    const SaleRecord* sale = mall_.FindMallSale(m * 100, m);
    ASSERT_NE(sale, nullptr) << m;
    EXPECT_EQ(sale->group, 1);
    // Each sale is also sought in a mall that must not have it: sale 300 in mall 4, and sale 800
    // in mall 2 because there is no mall 9.
    EXPECT_EQ(mall_.FindMallSale(m * 100, m == 8 ? 2 : m + 1), nullptr) << m;
  }

  const SaleRecord* sale = mall_.FindMallSale(11, 1);
  ASSERT_NE(sale, nullptr);
  EXPECT_EQ(sale->group, 2);
  // Reading the name as a C string also shows that the cut copy is still terminated.
  EXPECT_EQ(std::string(sale->name), longName.substr(0, 31));
  EXPECT_EQ(sale->col3, 103);
  const int numbered[] = {sale->col5,  sale->col6,  sale->col7,  sale->col8,  sale->col9,
                          sale->col10, sale->col11, sale->col12, sale->col13, sale->col14};
  // SaleLine writes 100 + the column, so col5 is 105 and col14 is 114. Two swapped columns would
  // show up as two wrong numbers.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(numbered[i], 105 + i);
  EXPECT_EQ(sale->materialCount, 2);
  EXPECT_STREQ(sale->col16, "标签");
  EXPECT_STREQ(sale->description, "说明");
  EXPECT_EQ(sale->col18, 118);
  EXPECT_EQ(sale->materials[0].itemId, 7);
  EXPECT_EQ(sale->materials[0].col20, 70);
  EXPECT_EQ(sale->materials[0].count, 3);
  EXPECT_EQ(sale->materials[1].itemId, 8);
  EXPECT_EQ(sale->materials[1].count, 4);
  // The row has only two materials; the entries after them stay zero.
  EXPECT_EQ(sale->materials[2].itemId, 0);
  EXPECT_EQ(std::string(mall_.FindMallSale(12, 1)->description), longText.substr(0, 511));

  // Malls read from row 0: the header is sale 0 of group 0.
  const SaleGroup* labels = mall_.GetMallSale(0, 1);
  ASSERT_TRUE(labels != nullptr);
  EXPECT_TRUE(labels->contains(0));
  const SaleGroup* group = mall_.GetMallSale(2, 1);
  ASSERT_TRUE(group != nullptr);
  // Sales 11 and 12 share group 2; a group that no row names gives null, not an empty group.
  EXPECT_EQ(group->size(), 2u);
  EXPECT_TRUE(mall_.GetMallSale(3, 1) == nullptr);
}

TEST_F(MallTest, StopsAtTheFirstMissingFileWithoutATraceLine) {
  WriteEveryMall();
  // Entry 3 is mall 4, so the malls before it keep their sales and mall 5 is never reached.
  std::filesystem::remove(directory_ / kMallPaths[3]);
  EXPECT_EQ(mall_.Create(), 0);
  EXPECT_NE(mall_.FindMallSale(300, 3), nullptr);
  EXPECT_EQ(mall_.FindMallSale(500, 5), nullptr);
  EXPECT_TRUE(trace_.lines.empty());
}

TEST_F(MallTest, KnowsItsMallByTheFileNameIgnoringCase) {
  Write("Data/Scp/XMASMALL.cse", kSaleHeader + SaleLine(5, 1, "圣诞", {}));
  Write("Data/Scp/SpringMall.cse", kSaleHeader + SaleLine(6, 1, "春节", {}));
  // The loader is called without Create, so the mall can be told only from the delivered name. It
  // differs in case from both the file on disk and the name in kMallPaths, and still means mall 4.
  EXPECT_EQ(loader_->LoadScript("data\\scp\\XMASMALL.CSE", &mall_), 1);
  EXPECT_NE(mall_.FindMallSale(5, 4), nullptr);
  // The file exists and its row is well formed, so the failure comes from its name, which belongs
  // to none of the eight malls. The loop below shows that sale 6 was not put into another one.
  EXPECT_EQ(loader_->LoadScript("Data\\Scp\\SpringMall.cse", &mall_), 0);
  for (int m = 1; m <= 8; ++m) EXPECT_EQ(mall_.FindMallSale(6, m), nullptr);
}

TEST_F(MallTest, MallsOutsideOneToEightAreNotLookedAt) {
  WriteEveryMall();
  ASSERT_EQ(mall_.Create(), 1);
  // The two numbers next to the valid range and a negative one. Both lookups must answer null for
  // them.
  for (const int m : {0, 9, -1}) {
    EXPECT_EQ(mall_.FindMallSale(100, m), nullptr);
    EXPECT_TRUE(mall_.GetMallSale(1, m) == nullptr);
  }
}

TEST_F(MallTest, AZeroMaterialFailsTheFileAndKeepsTheRowsBefore) {
  WriteEveryMall();
  // Sale 22 has a good material before the one with id 0, so the row is refused part way through.
  // Sale 21 is stored by then, sale 23 is not read, and no half-filled sale 22 remains.
  Write(kMallPaths[1], kSaleHeader + SaleLine(21, 1, "a", {{7, 0, 1}}) +
                           SaleLine(22, 1, "b", {{7, 0, 1}, {0, 0, 1}}) + SaleLine(23, 1, "c", {}));
  mall_.limits = {{7, 5}};
  EXPECT_EQ(mall_.Create(), 0);
  EXPECT_EQ(trace_.lines,
            std::vector<std::string>{"配置文件 Data\\Scp\\CrossSvrMall.cse 销售ID= 22 "
                                     "用于兑换材料ID配置为0"});
  EXPECT_NE(mall_.FindMallSale(21, 2), nullptr);
  EXPECT_EQ(mall_.FindMallSale(22, 2), nullptr);
  EXPECT_EQ(mall_.FindMallSale(23, 2), nullptr);
  EXPECT_EQ(mall_.FindMallSale(300, 3), nullptr);  // the later malls are not read
}

TEST_F(MallTest, APackAboveTheStackLimitIsOnlyReported) {
  WriteEveryMall();
  // With a limit of 5 for item 7, a pack of 5 passes and a pack of 6 is reported. Item 9 has no
  // entry, so its limit is 0 and a pack of 1 is reported too.
  Write(kMallPaths[0], kSaleHeader + SaleLine(31, 1, "a", {{7, 0, 5}}) +
                           SaleLine(32, 1, "b", {{7, 0, 6}}) + SaleLine(33, 1, "c", {{9, 0, 1}}));
  mall_.limits = {{7, 5}};
  EXPECT_EQ(mall_.Create(), 1);
  const std::vector<std::string> expected = {
      "配置文件 Data\\Scp\\AnnualMall.cse 销售ID= 32 物品ID= 7超过叠加数量,或物品配置有误",
      "配置文件 Data\\Scp\\AnnualMall.cse 销售ID= 33 物品ID= 9超过叠加数量,或物品配置有误",
  };
  EXPECT_EQ(trace_.lines, expected);
  // The reported sales are stored all the same, so a report does not mean that the sale is absent.
  EXPECT_NE(mall_.FindMallSale(32, 1), nullptr);
  EXPECT_NE(mall_.FindMallSale(33, 1), nullptr);
}

TEST_F(MallTest, AMaterialCountOfZeroReadsNoMaterialColumns) {
  WriteEveryMall();
  // The material columns hold an item of id 0 that would fail the file if they were read.
  Write(kMallPaths[0], kSaleHeader + SaleLine(41, 1, "a", {{0, 5, 5}}, 108, 112, 0));
  ASSERT_EQ(mall_.Create(), 1);
  const SaleRecord* sale = mall_.FindMallSale(41, 1);
  ASSERT_NE(sale, nullptr);
  EXPECT_EQ(sale->materialCount, 0);
  // The row has 5 in this cell; the 0 shows that the count decides what is read, not the cells
  // present.
  EXPECT_EQ(sale->materials[0].col20, 0);
  EXPECT_TRUE(trace_.lines.empty());
}

TEST_F(MallTest, AMaterialCountAboveTenKeepsTheFirstTen) {
  WriteEveryMall();
  std::vector<Material> materials;
  // Items 50 to 61, two more than a record keeps.
  for (int j = 0; j < 12; ++j) materials.push_back({50 + j, j, 1});
  Write(kMallPaths[0], kSaleHeader + SaleLine(42, 1, "a", materials));
  // Every item gets a limit equal to its pack, so that the line about the count is the only one
  // traced.
  for (int j = 0; j < 12; ++j) mall_.limits[50 + j] = 1;
  ASSERT_EQ(mall_.Create(), 1);
  const SaleRecord* sale = mall_.FindMallSale(42, 1);
  ASSERT_NE(sale, nullptr);
  // The stored count is lowered along with the materials, so a loop up to materialCount stays
  // within the ten entries. The last one kept is item 50 + 9 = 59.
  EXPECT_EQ(sale->materialCount, 10);
  EXPECT_EQ(sale->materials[9].itemId, 59);
  EXPECT_EQ(trace_.lines, std::vector<std::string>{"配置文件 Data\\Scp\\AnnualMall.cse "
                                                   "销售ID= 42 材料数量12超过10个，只读取前10个"});
}

TEST_F(MallTest, ASaleIdRepeatsOnlyAcrossGroups) {
  WriteEveryMall();
  // The row of group 3 comes first in the file, so finding group 2 shows that the search follows
  // the group number and not the row order.
  Write(kMallPaths[0], kSaleHeader + SaleLine(51, 3, "a", {}) + SaleLine(51, 2, "b", {}));
  ASSERT_EQ(mall_.Create(), 1);
  // The first group in group order that holds it.
  EXPECT_EQ(mall_.FindMallSale(51, 1)->group, 2);

  Write(kMallPaths[0], kSaleHeader + SaleLine(51, 3, "a", {}) + SaleLine(51, 3, "b", {}));
  EXPECT_EQ(mall_.Create(), 0);
  EXPECT_EQ(trace_.lines,
            std::vector<std::string>{"配置文件 Data\\Scp\\AnnualMall.cse 销售ID= 51重复"});
  // The first of the two rows stays. The name also proves that the earlier load was dropped: its
  // group 2 would be searched first and give "b".
  EXPECT_STREQ(mall_.FindMallSale(51, 1)->name, "a");
}

TEST_F(MallTest, AReloadParsesOnlyTheDeliveredMall) {
  WriteEveryMall();
  ASSERT_EQ(mall_.Create(), 1);
  // The new file replaces sale 500 by 501 in mall 5. Mall 4 still has sale 400, so only the mall
  // whose file was delivered is emptied and read again.
  Change(kMallPaths[4], kSaleHeader + SaleLine(501, 1, "新", {}));
  EXPECT_EQ(mall_.FindMallSale(500, 5), nullptr);
  EXPECT_NE(mall_.FindMallSale(501, 5), nullptr);
  EXPECT_NE(mall_.FindMallSale(400, 4), nullptr);
}

class WQTradeTest : public ScriptTablesTest {
 protected:
  // Writes the rows under the header row and loads them with Create. A second call in the same
  // test replaces the file and loads into the same table, so limits must be set before the first
  // call.
  void Load(const std::string& rows, int expected) {
    Write("Data/Scp/WQTrade.cse", kSaleHeader + rows);
    EXPECT_EQ(trade_.Create(), expected);
  }

  TestWQTrade trade_;
};

TEST_F(WQTradeTest, GroupsSalesAndListsGroupTwoByKey) {
  trade_.limits = {{7, 10}};
  // The last two arguments are col8 and col12. Sales 2 and 4 have key 5 and sale 3 has key 4. The
  // pack of 10 just meets the limit of item 7, and sale id 2 may appear again because its second
  // row is in group 4.
  Load(SaleLine(1, 1, "一", {{7, 99, 10}}) + SaleLine(2, 2, "二", {}, 1, 5) +
           SaleLine(3, 2, "三", {}, 1, 4) + SaleLine(4, 2, "四", {}, 1, 5) +
           SaleLine(5, 3, "礼包", {{7, 0, 2}, {7, 0, 3}}, 1) + SaleLine(2, 4, "重", {}),
       1);
  EXPECT_TRUE(trace_.lines.empty());
  const SaleRecord* sale = trade_.FindWQTrade(1);
  ASSERT_NE(sale, nullptr);
  EXPECT_EQ(sale->materials[0].itemId, 7);
  EXPECT_EQ(sale->materials[0].col20, 0);  // not read by the sale table
  EXPECT_EQ(sale->materials[0].count, 10);
  // Sale id 2 is in groups 2 and 4; the lookup gives the lower group.
  EXPECT_EQ(trade_.FindWQTrade(2)->group, 2);
  EXPECT_EQ(trade_.FindWQTrade(5)->materialCount, 2);
  EXPECT_EQ(trade_.FindWQTrade(6), nullptr);

  ASSERT_NE(trade_.GetWQTradeList(5), nullptr);
  EXPECT_EQ(*trade_.GetWQTradeList(5), (std::vector<int>{2, 4}));
  EXPECT_EQ(*trade_.GetWQTradeList(4), (std::vector<int>{3}));
  EXPECT_EQ(trade_.GetWQTradeList(112), nullptr);  // group 1's col12 is not listed
  // Counts the keys, 4 and 5, and not the three sales listed under them.
  EXPECT_EQ(trade_.GetWQTradeListCount(), 2);
  const SaleGroup* gifts = trade_.GetWQTradeGroup(3);
  ASSERT_TRUE(gifts != nullptr);
  EXPECT_EQ(gifts->size(), 1u);
  EXPECT_TRUE(trade_.GetWQTradeGroup(0) != nullptr);  // the header, read as sale 0
  EXPECT_TRUE(trade_.GetWQTradeGroup(9) == nullptr);
}

TEST_F(WQTradeTest, AGiftPackSellsOneAtATime) {
  // The limit of one applies to group 3 only: sale 11 of group 1 passes with 5 in col8, while sale
  // 12 fails the second load with 2.
  Load(SaleLine(10, 3, "礼包", {}, 1) + SaleLine(11, 1, "普通", {}, 5), 1);
  Load(SaleLine(10, 3, "礼包", {}, 1) + SaleLine(12, 3, "大礼包", {}, 2), 0);
  EXPECT_EQ(trace_.lines, std::vector<std::string>{"配置文件 Data\\Scp\\WQTrade.cse 销售ID= 12 "
                                                   "礼包单次购买数量出错，数量不能超过1"});
  EXPECT_NE(trade_.FindWQTrade(10), nullptr);
  EXPECT_EQ(trade_.FindWQTrade(12), nullptr);
}

TEST_F(WQTradeTest, FailuresAndTheirMessages) {
  trade_.limits = {{7, 10}};
  struct Case {
    std::string rows;
    std::string line;
  };
  // In order: a zero item after a good one, a pack of 11 over the limit of 10, an item without a
  // limit, and an id repeated within its group.
  const Case cases[] = {
      {SaleLine(20, 1, "a", {{7, 0, 1}, {0, 0, 1}}),
       "配置文件 Data\\Scp\\WQTrade.cse 销售ID= 20 礼包内物品数量出错"},
      {SaleLine(21, 1, "a", {{7, 0, 11}}),
       "配置文件 Data\\Scp\\WQTrade.cse 销售ID= 21 物品ID= 7超过叠加数量"},
      {SaleLine(22, 1, "a", {{8, 0, 1}}),
       "配置文件 Data\\Scp\\WQTrade.cse 销售ID= 22 物品ID= 8超过叠加数量"},
      {SaleLine(23, 1, "a", {}) + SaleLine(23, 1, "b", {}),
       "配置文件 Data\\Scp\\WQTrade.cse 销售ID= 23重复"},
  };
  for (const Case& c : cases) {
    trace_.lines.clear();
    // The bad row stands between two good ones: sale 1 must survive the failure, and sale 2 must
    // not have been read.
    Load(SaleLine(1, 1, "前", {}) + c.rows + SaleLine(2, 1, "后", {}), 0);
    EXPECT_EQ(trace_.lines, std::vector<std::string>{c.line});
    EXPECT_NE(trade_.FindWQTrade(1), nullptr) << c.line;
    EXPECT_EQ(trade_.FindWQTrade(2), nullptr) << c.line;
  }
}

TEST_F(WQTradeTest, AGroupTwoSaleIsListedEvenWhenItsRowFails) {
  // The id goes into the list of key 7 before the materials are checked, and the zero item then
  // stops the row. A list can therefore name a sale for which FindWQTrade gives null.
  Load(SaleLine(30, 2, "a", {{0, 0, 1}}, 1, 7), 0);
  ASSERT_NE(trade_.GetWQTradeList(7), nullptr);
  EXPECT_EQ(*trade_.GetWQTradeList(7), std::vector<int>{30});
  EXPECT_EQ(trade_.FindWQTrade(30), nullptr);
}

TEST_F(WQTradeTest, AMissingFileFailsWithoutATraceLine) {
  EXPECT_EQ(trade_.Create(), 0);
  EXPECT_TRUE(trace_.lines.empty());
}

TEST_F(WQTradeTest, AReloadStartsAfresh) {
  Load(SaleLine(1, 2, "a", {}, 1, 3), 1);
  // The second file shares neither the sale id nor the key with the first, so anything left over
  // would show: sale 1, the list of key 3, or a count of 2.
  Change("Data/Scp/WQTrade.cse", kSaleHeader + SaleLine(2, 2, "b", {}, 1, 4));
  EXPECT_EQ(trade_.FindWQTrade(1), nullptr);
  EXPECT_NE(trade_.FindWQTrade(2), nullptr);
  EXPECT_EQ(trade_.GetWQTradeList(3), nullptr);
  EXPECT_EQ(trade_.GetWQTradeListCount(), 1);
}

TEST_F(ScriptTablesTest, FragmentExchangeReportsRepeatsAndOtherKinds) {
  CConfigFragmentExchange exchange;
  // Seven consecutive values follow the id, so row(2, 1, 40) gives values 40 to 46.
  const auto row = [](int kind, int id, int first) {
    std::vector<std::string> cells = {std::to_string(kind), "说明", std::to_string(id)};
    for (int i = 0; i < 7; ++i) cells.push_back(std::to_string(first + i));
    return CsvLine(cells);
  };
  // Rows count from 0: the labels are row 0, kind 3 is in row 4, and the last row repeats id 1
  // under another kind. Neither problem fails the load; the row of kind 3 is left out and the
  // repeat is stored.
  Write("Data/Scp/FragmentExchange.cse", CsvLine({"类型", "说明", "编号"}) + row(1, 9, 900) +
                                             row(1, 1, 10) + row(2, 2, 20) + row(3, 3, 30) +
                                             row(2, 1, 40));
  ASSERT_EQ(exchange.Create(), 1);
  // Row 1 is the second header, so id 9 is not read.
  EXPECT_EQ(exchange.GetFragmentExchange(9), nullptr);
  const FragmentExchangeRecord* first = exchange.GetFragmentExchange(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->id, 1);
  EXPECT_EQ(first->values[0], 40);  // the later row wins
  EXPECT_EQ(first->values[6], 46);
  EXPECT_NE(exchange.GetFragmentExchange(2), nullptr);
  EXPECT_EQ(exchange.GetFragmentExchange(3), nullptr);
  const std::vector<std::string> expected = {
      "配置文件 Data\\Scp\\FragmentExchange.cse 第4行数据出错！",
      "配置文件 Data\\Scp\\FragmentExchange.cse 销售ID= 1重复",
  };
  EXPECT_EQ(trace_.lines, expected);

  std::filesystem::remove(directory_ / "Data/Scp/FragmentExchange.cse");
  trace_.lines.clear();
  CConfigFragmentExchange missing;
  EXPECT_EQ(missing.Create(), 0);
  EXPECT_TRUE(trace_.lines.empty());
}

TEST_F(ScriptTablesTest, ClanPositionsReadRowZeroAndRefuseRepeats) {
  CConfigClanPosCfg positions;
  // Each data row is level, position and then five values. The key is the pair, so level 1 may
  // appear twice with different positions.
  Write("Data/Scp/ClanPosCfg.cse", CsvLine({"等级", "职位"}) +
                                       CsvLine({"1", "1", "2", "3", "4", "5", "6"}) +
                                       CsvLine({"1", "2", "0", "0", "0", "0", "9"}));
  ASSERT_EQ(positions.Create(), 1);
  const ClanPosRecord* leader = positions.GetClanPosCfg(1, 1);
  ASSERT_NE(leader, nullptr);
  EXPECT_EQ(leader->level, 1);
  EXPECT_EQ(leader->position, 1);
  EXPECT_EQ(leader->values[0], 2);
  EXPECT_EQ(leader->values[4], 6);
  EXPECT_EQ(positions.GetClanPosCfg(1, 2)->values[4], 9);
  EXPECT_NE(positions.GetClanPosCfg(0, 0), nullptr);  // the header row
  EXPECT_EQ(positions.GetClanPosCfg(1, 3), nullptr);
  EXPECT_EQ(positions.GetClanPosCfg(2, 1), nullptr);

  // The header row is level 0, position 0: a data row of the same pair repeats it.
  Write("Data/Scp/ClanPosCfg.cse", CsvLine({"等级", "职位"}) + CsvLine({"0", "0", "1"}));
  EXPECT_EQ(positions.Create(), 0);
  // A repeat gives two lines, the cause and then the general failure. A missing file gives only
  // the second, unlike the other tables here, which trace nothing for it.
  const std::vector<std::string> expected = {
      "配置文件 Data\\Scp\\ClanPosCfg.cse 等级 =0 职位= 0重复",
      "加载Data\\Scp\\ClanPosCfg.cse脚本不成功！",
  };
  EXPECT_EQ(trace_.lines, expected);

  std::filesystem::remove(directory_ / "Data/Scp/ClanPosCfg.cse");
  trace_.lines.clear();
  EXPECT_EQ(positions.Create(), 0);
  EXPECT_EQ(trace_.lines, std::vector<std::string>{"加载Data\\Scp\\ClanPosCfg.cse脚本不成功！"});
}

}  // namespace
}  // namespace velmora::test
