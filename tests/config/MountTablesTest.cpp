// The mount tables: horses and horse avatars, both read from row 0, from fixture files through
// the real script component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/MountTables.h"
#include "tests/config/CharacterTablesFixture.h"

namespace velmora::test {
namespace {

using MountTablesTest = ScriptTableTest;

// Column 0 is the key. Row 0 goes through the same parse as the data, and its text 编号 has no
// number, so the header is stored under id 0.
TEST_F(MountTablesTest, HorsesKeepTheHeaderRowAsHorseZero) {
  // Both texts are longer than their fields: the name keeps 31 of 40 bytes, the description 255 of
  // 300.
  const std::string longName(40, 'n');
  const std::string longDescription(300, 'd');
  Write("data/scp/horse.cse",
        "编号,名称,速度,等级,外形,品质,耐力,饱食度,价格,寿命,描述,技能,进阶\n"
        "1,赤兔,120,10,7001,3,100,90,5000,30,\"日行千里,夜行八百\",201,2\n"
        "2," +
            longName + ",1,2,3,4,5,6,7,8," + longDescription +
            ",9,10\n"
            "1,赤兔马,130,11,7002,4,100,90,6000,30,良驹,202,0\n");
  CConfigHorse table;
  ASSERT_EQ(table.Create(), 1);

  const HorseRecord* header = table.GetHorse(0);
  ASSERT_NE(header, nullptr);
  EXPECT_STREQ(header->name, "名称");
  EXPECT_STREQ(header->description, "描述");
  EXPECT_EQ(header->values[0], 0);

  const HorseRecord* red = table.GetHorse(1);  // the later row of id 1
  ASSERT_NE(red, nullptr);
  EXPECT_STREQ(red->name, "赤兔马");
  EXPECT_EQ(red->values[0], 130);
  // values[0] to values[7] come from columns 2 to 9, so index 7 is the 寿命 column. The description
  // is column 10, and moreValues takes columns 11 and 12.
  EXPECT_EQ(red->values[7], 30);
  EXPECT_STREQ(red->description, "良驹");
  EXPECT_EQ(red->moreValues[0], 202);
  EXPECT_EQ(red->moreValues[1], 0);

  const HorseRecord* cut = table.GetHorse(2);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(std::string(cut->name), longName.substr(0, 31));
  EXPECT_EQ(std::string(cut->description), longDescription.substr(0, 255));
  EXPECT_EQ(cut->moreValues[1], 10);
  EXPECT_EQ(table.GetHorse(3), nullptr);

  // A reload parses again; a failed load leaves the table empty.
  Change("data/scp/horse.cse", "编号,名称\n3,乌骓\n");
  // The table follows the changed file without a second Create, and the horses of the old content
  // are gone.
  EXPECT_EQ(table.GetHorse(1), nullptr);
  EXPECT_STREQ(table.GetHorse(3)->name, "乌骓");
  Remove("data/scp/horse.cse");
  EXPECT_EQ(table.Create(), 0);
  EXPECT_EQ(TakeTraceLines(), std::vector<std::string>{LoadFailedLine("data\\scp\\horse.cse")});
  EXPECT_EQ(table.GetHorse(3), nullptr);
  // Even horse 0 goes, because it too came from the file.
  EXPECT_EQ(table.GetHorse(0), nullptr);
}

// The id is in column 1, followed by six pairs of key and avatar from column 2 on.
TEST_F(MountTablesTest, HorseAvatarAnswersTheFirstPairWithTheKey) {
  Write("data/scp/horseavatar.cse",
        "说明,编号,键1,外形1,键2,外形2,键3,外形3,键4,外形4,键5,外形5,键6,外形6\n"
        "99,5,1,501,7,502,3,503,4,504,7,505,6,506\n"
        "坐骑,6,2,601\n");
  CConfigHorseAvatar table;
  ASSERT_EQ(table.Create(), 1);
  // Key 7 stands in the second and the fifth pair. The search runs from the left, so 502 answers
  // and 505 is never reached.
  EXPECT_EQ(table.GetHorseAvatar(5, 7), 502);
  EXPECT_EQ(table.GetHorseAvatar(5, 6), 506);
  EXPECT_EQ(table.GetHorseAvatar(5, 1), 501);
  // An unknown key gives 0, just as an unknown id does, so a caller cannot tell the two apart.
  EXPECT_EQ(table.GetHorseAvatar(5, 8), 0);
  EXPECT_EQ(table.GetHorseAvatar(99, 1), 0);  // column 0 is not the id
  EXPECT_EQ(table.GetHorseAvatar(6, 2), 601);
  EXPECT_EQ(table.GetHorseAvatar(7, 2), 0);

  Change("data/scp/horseavatar.cse", "说明,编号\n坐骑,5,7,777\n");
  EXPECT_EQ(table.GetHorseAvatar(5, 7), 777);
  EXPECT_EQ(table.GetHorseAvatar(6, 2), 0);

  Remove("data/scp/horseavatar.cse");
  EXPECT_EQ(table.Create(), 0);
  EXPECT_EQ(TakeTraceLines(),
            std::vector<std::string>{LoadFailedLine("data\\scp\\horseavatar.cse")});
  EXPECT_EQ(table.GetHorseAvatar(5, 7), 0);
}

}  // namespace
}  // namespace velmora::test
