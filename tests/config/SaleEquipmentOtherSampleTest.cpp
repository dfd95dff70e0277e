// The sample Data/ tree of velmora-datagen loaded by LoadAllScript: the sale, equipment and
// other tables answer from it, and the sale table checks its packs against the goods table
// that the whole load filled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/ConfigManager.h"
#include "config/SaleTables.h"
#include "tests/config/SaleEquipmentOtherFixture.h"

namespace velmora::test {
namespace {

// Both tests load into the process-wide g_ConfigManager, not into a manager of their own, so each
// loads again after its SetUp has written the tree.
class SampleDataTest : public ScriptTablesTest {
 protected:
  void SetUp() override {
    ScriptTablesTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(GenerateSampleData());
    // Done before a test loads anything, so that the client type is known when the base info
    // layout is chosen. The manager is given the address of a fixture member, and each SetUp
    // passes that of the new fixture.
    CConfigManager::SetGlobal(&global_);
  }

  // The lines that name one of this family's files.
  std::vector<std::string> OwnLines() const {
    // Matched as case-sensitive substrings. Entries without an extension, such as WeaponSoul,
    // cover every file whose name contains them.
    const char* const kFiles[] = {
        "Mall.cse",         "honourtradeitem.cse", "WQTrade.cse",  "FragmentExchange.cse",
        "ClanPosCfg.cse",   "SuitEquip.res",       "TrainAddProp", "SamsaraLightEffect",
        "WeaponSoul",       "EquipDiamond.cse",    "secret.res",   "Servers.scp",
        "QichengTable.cse", "update_actorexp.cse", "baseinfo.cse", "新宝石系统"};
    std::vector<std::string> lines;
    for (const std::string& line : trace_.lines) {
      for (const char* file : kFiles) {
        if (line.find(file) != std::string::npos) {
          lines.push_back(line);
          // A line that names two of the files is still collected once.
          break;
        }
      }
    }
    return lines;
  }

  ClientTypeGlobal global_{2};
};

TEST_F(SampleDataTest, EveryTableOfTheFamilyAnswersFromTheSampleTree) {
  IConfigManager& config = g_ConfigManager;
  // The whole trace is printed on failure, since a table outside this family can also make the
  // load fail.
  EXPECT_EQ(g_ConfigManager.LoadAllScript(), 1) << ::testing::PrintToString(trace_.lines);
  // Only lines about this family's files count here; lines about other tables do not fail this
  // check.
  EXPECT_TRUE(OwnLines().empty()) << ::testing::PrintToString(OwnLines());

  // Sales: eight malls, the sale table with its lists and gift packs, exchanges, clans.
  for (int mall = 1; mall <= 8; ++mall) {
    // Sale ids encode the mall: mall 1 is asked for 11001 and mall 8 for 81001.
    const SaleRecord* sale = config.FindMallSale(mall * 10000 + 1000 + 1, mall);
    ASSERT_NE(sale, nullptr) << mall;
    EXPECT_EQ(sale->group, 1);
    EXPECT_TRUE(config.GetMallSale(4, mall) != nullptr);
  }
  const SaleRecord* gift = config.FindWQTrade(300001);
  ASSERT_NE(gift, nullptr);
  EXPECT_EQ(gift->group, 3);
  EXPECT_EQ(gift->col8, 1);
  EXPECT_GE(gift->materialCount, 2);
  EXPECT_EQ(config.GetWQTradeListCount(), 3);
  ASSERT_NE(config.GetWQTradeList(1), nullptr);
  EXPECT_EQ(config.GetWQTradeList(1)->front(), 200001);
  EXPECT_NE(config.GetFragmentExchange(5001), nullptr);
  EXPECT_NE(config.GetClanPosCfg(5, 6), nullptr);

  // Equipment.
  const SuitEquipRecord* suit = config.GetSuitEquip(701);
  ASSERT_NE(suit, nullptr);
  EXPECT_EQ(suit->pieceEffects[2][0], 20);
  EXPECT_EQ(config.GetSuitEquip(708)->maxPiece, 15);
  ASSERT_NE(config.GetTrainAddProp(901, 10), nullptr);
  EXPECT_EQ(config.GetTrainAddProp(901, 10)->values[0], 50);
  // Pointers are compared, not contents: 100 and 150 must lead to the same record, while 999 and
  // 1000 must lead to different ones.
  EXPECT_EQ(config.GetSamsaraLightEffect(150, 1), config.GetSamsaraLightEffect(100, 1));
  EXPECT_NE(config.GetSamsaraLightEffect(1000, 1), config.GetSamsaraLightEffect(999, 1));
  const WeaponSoulLevel* soul = config.GetWeaponSoulDev(1201, 59);
  ASSERT_NE(soul, nullptr);
  EXPECT_GT(soul->exp, 0);
  EXPECT_LE(soul->exp, 30000);
  ASSERT_NE(config.GetSaintWeaponSoulEType(4), nullptr);
  EXPECT_EQ(config.GetSaintWeaponSoulEType(4)->effectIds.size(), 5u);
  EXPECT_EQ(config.GetSaintWeaponSoulEffect(405)->position, 5);
  const EquipDiamondRecord* next = config.GetNextEquipDiamond(80101);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->id, 80102);
  EXPECT_EQ(config.GetEquipDiamondMaxLevel(80101), 9);
  // The two lookups take different keys, 15 and 80105, and must reach the very same record.
  EXPECT_EQ(config.FindEquipDiamond(15), config.GetEquipDiamond(80105));

  // The others.
  ASSERT_NE(config.GetSecret(401), nullptr);
  EXPECT_EQ(config.GetSecret(401)->countOnlinePrecision, 5);
  EXPECT_EQ(config.GetSecret(402)->countOnlinePrecision, 8);
  ASSERT_NE(config.GetServerDesc("长安"), nullptr);
  EXPECT_STREQ(config.GetServerDesc("长安"), "华东1区");
  EXPECT_NE(config.GetQicheng(1), nullptr);
  EXPECT_GT(config.GetUpdateActorExp(100), 0);
  // A key past the sample's last row, 100, answers 0.
  EXPECT_EQ(config.GetUpdateActorExp(101), 0);
  const BaseInfoRecord* info = config.GetBaseInfo(1);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->layoutValue1, 60);  // client type 2: the 1024x768 column
  EXPECT_EQ(info->layoutValue2, 720);
}

TEST_F(SampleDataTest, TheSaleTableChecksPacksAgainstTheGoodsTable) {
  // The load fills the goods table that the separate sale table below is checked against.
  g_ConfigManager.LoadAllScript();
  const int kItem = 20001;  // a goods of the sample tree that sales ask for
  const GoodsRecord* goods = g_ConfigManager.GetGoods(kItem);
  ASSERT_NE(goods, nullptr);
  // The limit is taken from the loaded goods record, so the test follows the sample data if its
  // stack size changes.
  const int limit = goods->values[kGoodsStackLimitValue];
  ASSERT_GT(limit, 0);

  const auto saleFile = [](int count) {
    std::vector<std::string> cells = {"1", "1", "药"};
    // Pads columns 3 to 14 with zeros so that the cells added next start at column 15, which puts
    // the goods id in column 19 and its count in column 21.
    cells.resize(15, "0");
    cells.insert(cells.end(),
                 {"1", "", "", "0", std::to_string(kItem), "0", std::to_string(count)});
    // A header line comes first, so the sale is the second row.
    return CsvLine({"h"}) + CsvLine(cells);
  };
  // Drops the lines of the full load, so that the final comparison sees only what the two Create
  // calls report.
  trace_.lines.clear();
  CConfigWQTrade trade;
  // A count equal to the limit is still accepted; one more makes Create return 0.
  Write("Data/Scp/WQTrade.cse", saleFile(limit));
  EXPECT_EQ(trade.Create(), 1);
  Write("Data/Scp/WQTrade.cse", saleFile(limit + 1));
  EXPECT_EQ(trade.Create(), 0);
  // Exactly one line is expected, so the accepted file must have reported nothing. It names both
  // the sale, 1, and the goods that exceeds its limit.
  EXPECT_EQ(trace_.lines,
            std::vector<std::string>{"配置文件 Data\\Scp\\WQTrade.cse 销售ID= 1 物品ID= " +
                                     std::to_string(kItem) + "超过叠加数量"});
}

}  // namespace
}  // namespace velmora::test
