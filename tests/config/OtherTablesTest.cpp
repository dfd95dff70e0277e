// Secret recipes, server descriptions, the riding table, the update experience and the basic
// information, loaded from files through the stand-in script component.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/ConfigManager.h"
#include "config/OtherTables.h"
#include "tests/config/SaleEquipmentOtherFixture.h"

namespace velmora::test {
namespace {

// Wraps the given recipe elements in the nesting the table expects: they lie in secrets, which
// follows about under the root.
std::string SecretFile(const std::string& recipes) {
  return "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<secret><about/><secrets>\n" + recipes +
         "</secrets></secret>\n";
}

TEST_F(ScriptTablesTest, SecretRecipesTakeTheirDefaults) {
  // Builds attributes for 25 stuffs in which the number k shows in every value. Stuff 1 gets no
  // stuffnum, so that the default can be seen.
  std::string stuffs;
  for (int k = 1; k <= 25; ++k) {
    const std::string n = std::to_string(k);
    stuffs += " stuffgoodsid" + n + "=\"" + std::to_string(1000 + k) + "\" stuffsource" + n +
              "=\"源" + n + "\"";
    if (k != 1) stuffs += " stuffnum" + n + "=\"" + std::to_string(k) + "\"";
  }
  Write("Data/Scp/secret.res",
        SecretFile("<r secretid=\"1\" condition=\"" + std::string(300, 'c') +
                   "\" magicbottlegoodsid=\"77\" magicbottlesource=\"炉\" stufftotal=\"25\"" +
                   stuffs +
                   " epuratetime=\"9\" epurateresult=\"丹\" epurateluafunction=\"OnDone\""
                   " countonlineprecision=\"3\"/>\n"
                   "<r secretid=\"2\" stufftotal=\"2\" stuffgoodsid1=\"5\"/>\n"
                   "<r secretid=\"3\" countonlineprecision=\"8\"/>\n"));
  CConfigSecret table;
  ASSERT_EQ(table.Create(), 1);

  const SecretRecord* full = table.GetSecret(1);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(std::string(full->condition), std::string(255, 'c'));
  EXPECT_EQ(full->magicBottleGoodsId, 77);
  EXPECT_STREQ(full->magicBottleSource, "炉");
  EXPECT_EQ(full->stuffTotal, 25);
  // Stuff k is stored at index k - 1: index 0 holds stuffgoodsid1, and index 19 holds
  // stuffgoodsid20 with 1000 + 20 and the number 20.
  EXPECT_EQ(full->stuffs[0].goodsId, 1001);
  EXPECT_EQ(full->stuffs[0].num, 1);  // no stuffnum1
  EXPECT_STREQ(full->stuffs[0].source, "源1");
  EXPECT_EQ(full->stuffs[19].goodsId, 1020);
  EXPECT_EQ(full->stuffs[19].num, 20);
  EXPECT_EQ(full->epurateTime, 9);
  EXPECT_STREQ(full->epurateResult, "丹");
  EXPECT_STREQ(full->epurateLuaFunction, "OnDone");
  EXPECT_EQ(full->countOnlinePrecision, 5);  // 3 is raised to 5

  const SecretRecord* sparse = table.GetSecret(2);
  ASSERT_NE(sparse, nullptr);
  EXPECT_STREQ(sparse->condition, "");
  EXPECT_EQ(sparse->stuffs[0].goodsId, 5);
  // stufftotal is 2 but only stuff 1 has attributes. The second is still read, and takes goods id
  // 0 and number 1 from the defaults, unlike the third, which stays all zero.
  EXPECT_EQ(sparse->stuffs[1].goodsId, 0);
  EXPECT_EQ(sparse->stuffs[1].num, 1);
  EXPECT_EQ(sparse->stuffs[2].num, 0);  // beyond stufftotal nothing is read
  EXPECT_EQ(sparse->epurateTime, 1);
  EXPECT_EQ(sparse->countOnlinePrecision, 5);
  // 5 is a lower limit and also the value for a missing attribute; 8 lies above it and is kept.
  EXPECT_EQ(table.GetSecret(3)->countOnlinePrecision, 8);
  EXPECT_EQ(table.GetSecret(4), nullptr);

  std::filesystem::remove(directory_ / "Data/Scp/secret.res");
  // The same table is loaded again, so the recipes of the first load would still be there if
  // Create did not clear them.
  EXPECT_EQ(table.Create(), 0);
  EXPECT_EQ(table.GetSecret(1), nullptr);  // emptied before the file was asked for
  EXPECT_EQ(trace_.lines, std::vector<std::string>{"加载Data\\Scp\\secret.res脚本不成功！"});
}

// Area and server texts lose everything from the bracket on, so 长安(推荐) is stored as 长安. Only the
// group named ISPS is read.
TEST_F(ScriptTablesTest, ServersAreFoundByTheirShortName) {
  Write(
      "Data/Update/Servers.scp",
      "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<servers><list>\n"
      "<group name=\"OTHER\"><isp desc=\"别处\"><area desc=\"别区\"><server desc=\"别服\"/>"
      "</area></isp></group>\n"
      "<group name=\"ISPS\">\n"
      " <isp desc=\"中国电信网络服务\">\n"
      "  <area desc=\"华东一区(新)\"><server desc=\"长安(推荐)\"/><server desc=\"洛阳\"/></area>\n"
      "  <area desc=\"华东二区\"><server desc=\"洛阳(满)\"/><server desc=\"一二三四五\"/>"
      "</area>\n"
      " </isp>\n"
      "</group></list></servers>\n");
  CConfigServerDesc table;
  ASSERT_EQ(table.Create(), 1);

  const char* changan = table.GetServerDesc("长安");
  ASSERT_NE(changan, nullptr);
  EXPECT_STREQ(changan, "华东一区");
  // The returned pointer leads into a larger record: the provider starts 12 bytes before it and
  // the server 20 bytes after it. These distances are pinned here, so changing the order or size
  // of those fields fails this test.
  EXPECT_STREQ(changan + 20, "长安");  // the server text follows the area
  // 11 bytes of the provider's description, even in the middle of a character.
  EXPECT_EQ(std::string(changan - 12), std::string("中国电信网络服务").substr(0, 11));
  // The later of two servers of the same name wins.
  EXPECT_STREQ(table.GetServerDesc("洛阳"), "华东二区");
  // 9 bytes of the server name: four characters and half of the fifth.
  EXPECT_STREQ(table.GetServerDesc(std::string("一二三四五").substr(0, 9).c_str()), "华东二区");
  // The argument is compared as it is given. Only the names from the file are cut at the bracket,
  // so a caller has to pass the short form.
  EXPECT_EQ(table.GetServerDesc("长安(推荐)"), nullptr);
  EXPECT_EQ(table.GetServerDesc("别服"), nullptr);  // not under "ISPS"
  EXPECT_EQ(table.GetServerDesc(nullptr), nullptr);
  EXPECT_TRUE(trace_.lines.empty());
}

TEST_F(ScriptTablesTest, AMissingServerListStillLoads) {
  CConfigServerDesc table;
  // Unlike the other tables here, this one reports success without its file and simply answers
  // null. Create fails only when there is no script loader, as the end of the test shows.
  EXPECT_EQ(table.Create(), 1);
  EXPECT_EQ(table.GetServerDesc("长安"), nullptr);
  EXPECT_TRUE(trace_.lines.empty());

  CConfigManager::SetScriptLoader(nullptr);
  EXPECT_EQ(table.Create(), 0);
}

TEST_F(ScriptTablesTest, RidingTableReadsRowZero) {
  // The first data row fills all columns, with a name of 40 bytes for a field that keeps 31. The
  // two rows of id 4 show that the later one replaces the earlier.
  Write("Data/Scp/QichengTable.cse",
        CsvLine({"编号", "名称"}) +
            CsvLine({"3", std::string(40, 'm'), "1", "2", "3", "4", "5", "6"}) +
            CsvLine({"4", "白马"}) + CsvLine({"4", "黑马", "9"}));
  CConfigQicheng table;
  ASSERT_EQ(table.Create(), 1);
  const QichengRecord* ride = table.GetQicheng(3);
  ASSERT_NE(ride, nullptr);
  EXPECT_EQ(ride->id, 3);
  EXPECT_EQ(std::string(ride->name), std::string(31, 'm'));
  // values[0] to values[5] are columns 2 to 7.
  EXPECT_EQ(ride->values[0], 1);
  EXPECT_EQ(ride->values[5], 6);
  EXPECT_STREQ(table.GetQicheng(4)->name, "黑马");
  EXPECT_EQ(table.GetQicheng(4)->values[0], 9);
  EXPECT_NE(table.GetQicheng(0), nullptr);  // the header row
  EXPECT_EQ(table.GetQicheng(5), nullptr);
}

// The level is in column 1 and the experience in column 2. Column 0 is not used, which is why it
// can hold an x.
TEST_F(ScriptTablesTest, UpdateExperienceStopsAtLevelOneHundred) {
  Write("data/scp/update_actorexp.cse",
        CsvLine({"1", "1", "999"}) + CsvLine({"x", "1", "10"}) + CsvLine({"x", "100", "1000"}) +
            CsvLine({"x", "101", "1010"}) + CsvLine({"x", "2", "20"}) + CsvLine({"x", "2", "21"}));
  CConfigUpdateActorExp table;
  ASSERT_EQ(table.Create(), 1);
  EXPECT_EQ(table.GetUpdateActorExp(1), 10);  // row 0 is the header
  // Level 2 has two rows, 20 and then 21, and the last one read stays.
  EXPECT_EQ(table.GetUpdateActorExp(2), 21);
  EXPECT_EQ(table.GetUpdateActorExp(100), 1000);
  // The file does have a row for level 101, but it lies past the last level and is dropped. The
  // answer is 0, the same as for level 3, which has no row.
  EXPECT_EQ(table.GetUpdateActorExp(101), 0);
  EXPECT_EQ(table.GetUpdateActorExp(3), 0);

  std::filesystem::remove(directory_ / "data/scp/update_actorexp.cse");
  EXPECT_EQ(table.Create(), 0);
  EXPECT_EQ(table.GetUpdateActorExp(1), 0);
  EXPECT_EQ(trace_.lines,
            std::vector<std::string>{"加载data\\scp\\update_actorexp.cse脚本不成功！"});
}

TEST_F(ScriptTablesTest, BasicInformationTakesTheClientTypesLayout) {
  // Each number in the row equals its column, so the expected values tell which column was read.
  Write("Data/Scp/baseinfo.cse",
        CsvLine({"编号", "名称"}) + CsvLine({"7", "人物", "2", "提示", "说明", "5", "6", "图标",
                                             "音效", "9", "10", "11", "12"}));
  // The two layout values come from columns 5 and 6, or from columns 11 and 12 when the client
  // type is 2. Without a global object the table falls back to columns 5 and 6.
  struct Case {
    int clientType;  // 0: no global service object
    int layoutValue1;
    int layoutValue2;
  };
  for (const Case c : {Case{1, 5, 6}, Case{2, 11, 12}, Case{0, 5, 6}}) {
    // This object lives for one round only while the manager holds its address, so each round sets
    // the pointer anew before it creates a table.
    ClientTypeGlobal global(c.clientType);
    CConfigManager::SetGlobal(c.clientType != 0 ? &global : nullptr);
    CConfigBaseInfo table;
    ASSERT_EQ(table.Create(), 1);
    const BaseInfoRecord* info = table.GetBaseInfo(7);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->layoutValue1, c.layoutValue1) << c.clientType;
    EXPECT_EQ(info->layoutValue2, c.layoutValue2) << c.clientType;
    EXPECT_STREQ(info->name, "人物");
    // From here on the fields do not depend on the client type and must be the same in every
    // round.
    EXPECT_EQ(info->col2, 2);
    EXPECT_STREQ(info->text3, "提示");
    EXPECT_STREQ(info->text4, "说明");
    EXPECT_STREQ(info->text7, "图标");
    EXPECT_STREQ(info->text8, "音效");
    EXPECT_EQ(info->col9, 9);
    EXPECT_EQ(info->col10, 10);
    EXPECT_NE(table.GetBaseInfo(0), nullptr);  // the header row
  }
  CConfigManager::SetGlobal(nullptr);
}

}  // namespace
}  // namespace velmora::test
