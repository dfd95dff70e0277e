// The character tables: actor experience, head resources, avatar transfer, castellan gowns,
// naked-body parts, monsters and experience degression, read from fixture files through the
// real script component; and the whole load over the generated sample data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "config/CharacterTables.h"
#include "tests/config/CharacterTablesFixture.h"

namespace velmora::test {
namespace {

using CharacterTablesTest = ScriptTableTest;

// No fixture file is written before the first loop, so every Create has to fail. The lambdas
// capture the tables by reference, which lets both loops call the same seven objects: first with
// the fixture's loader, then with none.
TEST_F(CharacterTablesTest, EveryTableNamesItsFileWhenItCannotLoad) {
  struct Case {
    // Spelled with the separators and letter case the table itself uses, because LoadFailedLine
    // builds the expected trace line from this text.
    const char* fileName;
    std::function<int()> create;
  };
  CConfigActorExp actorExp;
  CConfigActorHeadRes actorHeadRes;
  CConfigAvatarTransfer avatarTransfer;
  CConfigCastellanGown castellanGown;
  CConfigCreatureNude creatureNude;
  CConfigMonster monster;
  CConfigExpDegression expDegression;
  const Case cases[] = {
      {"Data\\Scp\\actorexp.cse", [&] { return actorExp.Create(); }},
      {"Data\\Scp\\actorheadres.cse", [&] { return actorHeadRes.Create(); }},
      {"Data\\Scp\\avatartransfer.cse", [&] { return avatarTransfer.Create(); }},
      {"Data\\Scp\\CastellanGown.cse", [&] { return castellanGown.Create(); }},
      {"Data\\Scp\\CreatureNude.res", [&] { return creatureNude.Create(); }},
      {"Data\\Scp\\monster.cse", [&] { return monster.Create(); }},
      {"Data\\Scp\\ExpDegression.cse", [&] { return expDegression.Create(); }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.create(), 0) << c.fileName;
    // Comparing with a one-element list shows that a failed load writes exactly one line. This
    // holds from the second table on only because TakeTraceLines hands over the lines and leaves
    // the trace empty.
    EXPECT_EQ(TakeTraceLines(), std::vector<std::string>{LoadFailedLine(c.fileName)});
  }
  // Without a script loader a table fails silently.
  CConfigManager::SetScriptLoader(nullptr);
  for (const Case& c : cases) EXPECT_EQ(c.create(), 0) << c.fileName;
  // The first loop took its lines away, so any line found here would come from the round without a
  // loader.
  EXPECT_TRUE(TakeTraceLines().empty());
}

// The level is the second cell and the experience the third; the first cell is only a row number.
// Rows "2,2,300" and "3,2,350" both name level 2, and the later one wins.
TEST_F(CharacterTablesTest, ActorExpReadsLevelsFromRowOneAndKeepsTheLaterRow) {
  // The header holds numbers, so reading it would show as level 99.
  Write("Data/Scp/actorexp.cse", "0,99,12345\n1,1,100\n2,2,300\n3,2,350\n4,3,600\n");
  CConfigActorExp table;
  ASSERT_EQ(table.Create(), 1);
  EXPECT_EQ(table.GetActorExp(1), 100);
  EXPECT_EQ(table.GetActorExp(2), 350);
  EXPECT_EQ(table.GetActorExp(3), 600);
  EXPECT_EQ(table.GetActorExp(99), 0);
  // Row number 4 belongs to the row of level 3, so an answer here would mean the table had used
  // the wrong column as its key.
  EXPECT_EQ(table.GetActorExp(4), 0);

  // A reload replaces the levels; a failed load leaves the table empty.
  Change("Data/Scp/actorexp.cse", "序号,等级,经验\n1,1,111\n");
  EXPECT_EQ(table.GetActorExp(1), 111);
  // Level 2 stood only in the first file; a reload that merged instead of replacing would still
  // answer 350.
  EXPECT_EQ(table.GetActorExp(2), 0);
  Remove("Data/Scp/actorexp.cse");
  EXPECT_EQ(table.Create(), 0);
  EXPECT_EQ(table.GetActorExp(1), 0);
}

// A row holds two list keys, the head id and six resources. Id 10 appears under keys 1,1 and under
// 2,1: the lookup by id stops at the first of them, while the listing by keys still reaches the
// second.
TEST_F(CharacterTablesTest, ActorHeadResFindsTheFirstIdAndListsByBothKeys) {
  Write("Data/Scp/actorheadres.cse",
        "1,1,77,1,1,1,1,1,1\n"  // header with numbers: not a record
        "1,1,10,100,101,102,103,104,105\n"
        "1,2,11,110,111,112,113,114,115\n"
        "1,1,12,120,121,122,123,124,125\n"
        "2,1,10,900,901,902,903,904,905\n");
  CConfigActorHeadRes table;
  ASSERT_EQ(table.Create(), 1);
  EXPECT_EQ(table.GetActorHeadRes(10, 0), 100);
  // Index 0 to 5 selects cells 3 to 8 of the row, so index 5 of head 10 is the last cell, 105.
  EXPECT_EQ(table.GetActorHeadRes(10, 5), 105);
  EXPECT_EQ(table.GetActorHeadRes(12, 3), 123);
  // An index outside 0 to 5, on either side, answers 0 just as an unknown id does; a caller can't
  // tell the two apart.
  EXPECT_EQ(table.GetActorHeadRes(10, 6), 0);
  EXPECT_EQ(table.GetActorHeadRes(10, -1), 0);
  // Id 77 stands only in row 0, so a 0 here shows that the header was skipped even though it reads
  // like a record.
  EXPECT_EQ(table.GetActorHeadRes(77, 0), 0);
  EXPECT_EQ(table.GetActorHeadRes(13, 0), 0);

  // The 99 is there to be thrown away: the query clears the caller's vector before it fills it.
  std::vector<int> list = {99};
  EXPECT_EQ(&table.GetActorHeadResList(list, 1, 1), &list);
  // The ids come in file order, and head 11 is left out because its second key is 2.
  EXPECT_EQ(list, (std::vector<int>{10, 12}));
  // This row's resources are hidden from the lookup by id, yet the id is still listed under its
  // own keys.
  EXPECT_EQ(table.GetActorHeadResList(list, 2, 1), std::vector<int>{10});
  EXPECT_TRUE(table.GetActorHeadResList(list, 2, 2).empty());
}

// Column 1 is the id, columns 2 to 6 answer index 1 to 5, and column 8 goes out through the
// pointer whichever index was asked for. Column 7 plays no part in the answers checked here.
TEST_F(CharacterTablesTest, AvatarTransferReadsRowZeroAndHandsOutColumnEight) {
  Write("Data/Scp/avatartransfer.cse",
        "说明,编号,值1,值2,值3,值4,值5,附加,变身\n"
        "狼形,3,11,12,13,14,15,16,17\n"
        "熊形,4,21,22,23,24,25,26,27\n"
        "狼形二,3,31,32,33,34,35,36,37\n");
  CConfigAvatarTransfer table;
  ASSERT_EQ(table.Create(), 1);
  int value = 0;
  EXPECT_EQ(table.GetAvatarTransfer(3, 1, &value), 31);  // the later row of id 3
  EXPECT_EQ(value, 37);
  EXPECT_EQ(table.GetAvatarTransfer(4, 5, &value), 25);
  EXPECT_EQ(value, 27);
  value = 0;
  // Index 6 has no value and answers 0, but id 4 exists, so column 8 is still written. The
  // variable was set to 0 just before, so the 27 must come from this call.
  EXPECT_EQ(table.GetAvatarTransfer(4, 6, &value), 0);
  EXPECT_EQ(value, 27);
  EXPECT_EQ(table.GetAvatarTransfer(4, 0, &value), 0);

  // The header row is the record of id 0: found, with zero values.
  value = 42;
  // The header's id cell is text and reads as 0, which makes row 0 a record with id 0. The pointer
  // is therefore written, and 42 turns into 0.
  EXPECT_EQ(table.GetAvatarTransfer(0, 1, &value), 0);
  EXPECT_EQ(value, 0);
  value = 42;
  // No row has id 5, so the caller's variable stays as it was. Callers have to set it beforehand
  // if they mean to read it after a miss.
  EXPECT_EQ(table.GetAvatarTransfer(5, 1, &value), 0);
  EXPECT_EQ(value, 42);
}

// Fifteen rows of 26 cells: cell (row k, column c) holds c * 100 + k.
std::string GownCells(int rows) {
  std::string file;
  for (int k = 0; k < rows; ++k) {
    // The label takes column 0, so the numbered cells begin at column 1, where the first gown is
    // read.
    file += "label";
    // Row 2 at column 8, for instance, holds 802, so a wrong value tells which cell it was taken
    // from.
    for (int column = 1; column <= 25; ++column) file += "," + std::to_string(column * 100 + k);
    file += "\n";
  }
  return file;
}

// Gown (i, j) is one column of the file, (i - 1) * 5 + j, and its fifteen values run down the
// rows. Gown (2, 3) is column 8, with 800 in row 0 and 814 in row 14.
TEST_F(CharacterTablesTest, CastellanGownsWalkTheCellsFromRowZero) {
  Write("Data/Scp/CastellanGown.cse", GownCells(15));
  CConfigCastellanGown table;
  ASSERT_EQ(table.Create(), 1);
  for (int i = 1; i <= 5; ++i) {
    for (int j = 1; j <= 5; ++j) {
      const int* gown = table.GetCastellanGown(i, j);
      ASSERT_NE(gown, nullptr);
      for (int k = 0; k < 15; ++k) {
        ASSERT_EQ(gown[k], ((i - 1) * 5 + j) * 100 + k) << i << "," << j << "," << k;
      }
    }
  }
  const std::vector<int> zeros(15, 0);
  // Index 0 is valid in either place but no cell of the file lands there, so the answer is a
  // pointer to fifteen zeros rather than null.
  for (const auto& [first, second] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{0, 0}}) {
    const int* gown = table.GetCastellanGown(first, second);
    ASSERT_NE(gown, nullptr);
    EXPECT_EQ(std::vector<int>(gown, gown + 15), zeros);
  }
  // Above 5 or below 0 the answer is null, so a caller has to check the pointer before reading,
  // although index 0 needs no such check.
  EXPECT_EQ(table.GetCastellanGown(6, 1), nullptr);
  EXPECT_EQ(table.GetCastellanGown(1, 6), nullptr);
  EXPECT_EQ(table.GetCastellanGown(-1, 1), nullptr);

  // Each load starts from zero: a reload with two rows leaves the other values zero.
  Change("Data/Scp/CastellanGown.cse", GownCells(2));
  // Asked for again after the reload. Column 8 of the two-row file gives 800 and 801, and the
  // values of rows 2 to 14 from the first load must be gone.
  const int* gown = table.GetCastellanGown(2, 3);
  EXPECT_EQ(gown[0], 800);
  EXPECT_EQ(gown[1], 801);
  EXPECT_EQ(std::vector<int>(gown + 2, gown + 15), std::vector<int>(13, 0));
}

// The occupation text has to end with its own newline, as NudeOccupation leaves it; the text is
// put in unchanged, which lets the failure test pass malformed elements through.
std::string NudeFile(const std::string& occupations) {
  return "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<creaturenude>\n" + occupations +
         "</creaturenude>\n";
}

std::string NudeOccupation(int occupation, const std::string& parts) {
  // The id is also appended to the sound numbers: occupation 3 gets attack sound 303 and hit sound
  // 313.
  const std::string id = std::to_string(occupation);
  return "<occupation occupation=\"" + id + "\" freeweaponattacksoundid=\"30" + id +
         "\" freeweaponbehitsoundid=\"31" + id + "\">\n" + parts + "</occupation>\n";
}

// Resources occupation * 1000 + part * 10 + 1 to 4 (man, woman, man's show, woman's show).
std::string NudePart(int occupation, int part) {
  // Occupation 5 with part 5 gives base 5050, so the woman's resource is 5052 and the man's show
  // resource 5053. Each number names its own source.
  const int base = occupation * 1000 + part * 10;
  return "<part partid=\"" + std::to_string(part) + "\" manpartresid=\"" +
         std::to_string(base + 1) + "\" womanpartresid=\"" + std::to_string(base + 2) +
         "\" manpartresidshow=\"" + std::to_string(base + 3) + "\" womanpartresidshow=\"" +
         std::to_string(base + 4) + "\"/>\n";
}

// Sex 1 picks the man's resource and 2 the woman's. A wrong occupation, part or sex answers 0 in
// both queries instead of reading outside the table.
TEST_F(CharacterTablesTest, NakedBodyPartsAnswerPerOccupationPartAndSex) {
  std::string occupations;
  for (int occupation = 0; occupation < 6; ++occupation) {
    std::string parts = NudePart(occupation, 0) + NudePart(occupation, 5);
    // Part 32, the highest part number the file accepts, is given to one occupation only, so that
    // its absence for another can be checked below.
    if (occupation == 2) parts += NudePart(occupation, 32);
    occupations += NudeOccupation(occupation, parts);
  }
  Write("Data/Scp/CreatureNude.res", NudeFile(occupations));
  CConfigCreatureNude table;
  ASSERT_EQ(table.Create(), 1);

  // The lowest occupation and part have base 0, so the expected resource is 1, still distinct from
  // the 0 of a miss.
  EXPECT_EQ(table.GetNudePartResId(0, 0, 1), 1);
  EXPECT_EQ(table.GetNudePartResId(5, 5, 2), 5052);
  EXPECT_EQ(table.GetNudePartShowResId(4, 5, 1), 4053);
  EXPECT_EQ(table.GetNudePartShowResId(4, 5, 2), 4054);
  EXPECT_EQ(table.GetNudePartResId(2, 32, 1), 2321);
  EXPECT_EQ(table.GetNudePartShowResId(2, 32, 2), 2324);
  EXPECT_EQ(table.GetNudePartResId(3, 32, 1), 0);  // part 32 only for occupation 2
  for (const auto& [occupation, part, sex] :
       {std::tuple{2, 5, 0}, std::tuple{2, 5, 3}, std::tuple{2, 33, 1}, std::tuple{2, -1, 1},
        std::tuple{6, 5, 1}, std::tuple{-1, 5, 1}}) {
    EXPECT_EQ(table.GetNudePartResId(occupation, part, sex), 0);
    EXPECT_EQ(table.GetNudePartShowResId(occupation, part, sex), 0);
  }

  int attack = 7;
  int hit = 7;
  table.GetFreeWeaponSound(3, &attack, &hit);
  EXPECT_EQ(attack, 303);
  EXPECT_EQ(hit, 313);
  // Occupation 6 is out of range and leaves both variables alone, so they still hold the sounds of
  // occupation 3.
  table.GetFreeWeaponSound(6, &attack, &hit);
  EXPECT_EQ(attack, 303);
  EXPECT_EQ(hit, 313);

  // A reload is refused and the parts stay.
  Change("Data/Scp/CreatureNude.res", NudeFile(NudeOccupation(0, NudePart(9, 0))));
  // The changed file would put 9001 here if it were accepted, so the old answer 1 shows that the
  // reload had no effect.
  EXPECT_EQ(table.GetNudePartResId(0, 0, 1), 1);
}

// Every case puts a valid occupation 0 in front of the bad element. One bad element must refuse
// the whole file, including what was read before it.
TEST_F(CharacterTablesTest, NakedBodyFileFailsOnAnyMissingKeyOrNumberOutOfRange) {
  const std::string goodPart = NudePart(1, 0);
  const std::string cases[] = {
      NudeOccupation(6, goodPart),
      NudeOccupation(-1, goodPart),
      "<occupation freeweaponattacksoundid=\"1\" freeweaponbehitsoundid=\"2\"/>\n",
      "<occupation occupation=\"1\" freeweaponbehitsoundid=\"2\"/>\n",
      "<occupation occupation=\"1\" freeweaponattacksoundid=\"1\"/>\n",
      NudeOccupation(1, NudePart(1, 33)),
      NudeOccupation(1, NudePart(1, -1)),
      NudeOccupation(1,
                     "<part partid=\"3\" manpartresid=\"1\" womanpartresid=\"2\" "
                     "manpartresidshow=\"3\"/>\n"),
      NudeOccupation(1,
                     "<part manpartresid=\"1\" womanpartresid=\"2\" manpartresidshow=\"3\" "
                     "womanpartresidshow=\"4\"/>\n"),
      // A description element first is not an occupation either.
      "<about text=\"裸体部件\"/>\n" + NudeOccupation(1, goodPart),
  };
  for (const std::string& occupations : cases) {
    Write("Data/Scp/CreatureNude.res", NudeFile(NudeOccupation(0, goodPart) + occupations));
    // A new table for each case, so nothing loaded or refused earlier can influence the result.
    CConfigCreatureNude table;
    EXPECT_EQ(table.Create(), 0) << occupations;
    EXPECT_EQ(TakeTraceLines(),
              std::vector<std::string>{LoadFailedLine("Data\\Scp\\CreatureNude.res")});
    // Occupation 0 was well formed and its man's resource is 1001; a table that kept the part read
    // before the failure would answer that.
    EXPECT_EQ(table.GetNudePartResId(0, 0, 1), 0) << "nothing half read";
  }
  // A column file hands the table no document.
  CConfigCreatureNude table;
  EXPECT_EQ(table.OnScriptLoad(nullptr, nullptr, "Data\\Scp\\CreatureNude.res"), 0);
}

// Index n of values holds column n + 1, so values[0] repeats the id and values[47] is column 48.
// An unknown id answers one shared zeroed record, never null.
TEST_F(CharacterTablesTest, MonstersAnswerTheZeroedDefaultWhenAbsent) {
  std::string file = "名称,编号\n";
  std::string values;
  // Columns 2 to 48 hold ten times their number, which makes a shift by one column visible: column
  // 2 is 20 and column 48 is 480.
  for (int column = 2; column <= 48; ++column) values += "," + std::to_string(column * 10);
  file += "野狼,1001" + values + "\n";
  file += "一个名字很长很长很长很长很长的怪物头目,1002" + values + ",999\n";  // column 49 unused
  file += "山贼,1003\n";
  file += "野狼王,1001" + values + "\n";
  Write("Data/Scp/monster.cse", file);
  CConfigMonster table;
  ASSERT_EQ(table.Create(), 1);

  const MonsterRecord* wolf = table.GetMonster(1001);
  // Two rows carry id 1001, and the name shows that the later one replaced the earlier.
  EXPECT_STREQ(wolf->name, "野狼王");
  EXPECT_EQ(wolf->values[0], 1001);
  EXPECT_EQ(wolf->values[1], 20);
  EXPECT_EQ(wolf->values[47], 480);
  // The name keeps 31 bytes: 15 GBK characters and the first byte of the sixteenth.
  const std::string longName = "一个名字很长很长很长很长很长的怪物头目";
  // The name has 19 characters, 38 bytes in GBK, and is cut by bytes. A kept name may therefore
  // end in half a character, so code that shows it must cope with that.
  EXPECT_EQ(std::string(table.GetMonster(1002)->name), longName.substr(0, 31));
  // This row stops after the id, and the cells it lacks read as 0.
  EXPECT_EQ(table.GetMonster(1003)->values[1], 0);

  const MonsterRecord* absent = table.GetMonster(5);
  ASSERT_NE(absent, nullptr);
  // Two unknown ids give the same address: the default is shared, so a caller can compare pointers
  // but must not expect a record of its own.
  EXPECT_EQ(absent, table.GetMonster(0));
  EXPECT_STREQ(absent->name, "");
  EXPECT_TRUE(std::all_of(std::begin(absent->values), std::end(absent->values),
                          [](int value) { return value == 0; }));

  // A reload is refused: the modules keep pointers into the table.
  Change("Data/Scp/monster.cse", "名称,编号\n狐妖,1001\n");
  EXPECT_STREQ(table.GetMonster(1001)->name, "野狼王");
  // The pointer was taken before the change. Equal addresses show that the record was not moved,
  // which is what holders of such pointers rely on.
  EXPECT_EQ(table.GetMonster(1001), wolf);
}

// The difference is clamped to -15 to 1 and picks column difference + 17: -15 is column 2, 0 is
// column 17, 1 is column 18. Columns 2 to 17 are thousandths; column 18 is handed out unscaled.
TEST_F(CharacterTablesTest, ExpDegressionClampsTheDifferenceAndScalesThousandths) {
  // Row key 5: column 2 is 2500, columns 3 to 17 are 1000 + column, column 18 is 2500.
  // Key 144 is row 5 of the second set.
  auto row = [](int key, int first) {
    std::string text = "说明," + std::to_string(key) + "," + std::to_string(first);
    for (int column = 3; column <= 17; ++column) text += "," + std::to_string(1000 + column);
    return text + ",2500\n";
  };
  Write("Data/Scp/ExpDegression.cse",
        "0,6,3000\n" + row(5, 2500) + row(144, 500) + row(139, 700) + row(239, 900));
  CConfigExpDegression table;
  ASSERT_EQ(table.Create(), 1);

  EXPECT_FLOAT_EQ(table.GetExpDegression(5, -15), 2.5f);
  // -20 is clamped to -15 and reads column 2 again: 2500 thousandths, 2.5.
  EXPECT_FLOAT_EQ(table.GetExpDegression(5, -20), 2.5f);
  EXPECT_FLOAT_EQ(table.GetExpDegression(5, -14), 1.003f);
  EXPECT_FLOAT_EQ(table.GetExpDegression(5, 0), 1.017f);
  // Column 18 also holds 2500 but comes back as 2500, not 2.5, so the two cells with equal content
  // tell the scaled columns from the unscaled one.
  EXPECT_FLOAT_EQ(table.GetExpDegression(5, 1), 2500.0f);
  EXPECT_FLOAT_EQ(table.GetExpDegression(5, 3), 2500.0f);
  EXPECT_EQ(table.GetExpDegression(139, 0), 0.0f);  // beyond the first set's rows
  EXPECT_EQ(table.GetExpDegression(-1, 0), 0.0f);
  EXPECT_EQ(table.GetExpDegression(6, 0), 0.0f);

  // The second set adds 139 to the key: 5 reads row 144, whose column 2 is 500, and 0 reads row
  // 139 with 700.
  EXPECT_FLOAT_EQ(table.GetExpDegressionEx(5, -15), 0.5f);
  EXPECT_FLOAT_EQ(table.GetExpDegressionEx(0, -15), 0.7f);
  EXPECT_EQ(table.GetExpDegressionEx(100, -15), 0.0f);  // key 239 is out of its range
  EXPECT_EQ(table.GetExpDegressionEx(-1, -15), 0.0f);
}

// Nothing is loaded and no fixture is used: the manager alone must answer these queries with a
// readable zeroed record, so callers may use the pointer without a null check.
TEST(CharacterTablesBeforeLoadingTest, RecordsWithADefaultAnswerItZeroed) {
  CConfigManager manager;
  IConfigManager& config = manager;
  const MonsterRecord* monster = config.GetMonster(1);
  ASSERT_NE(monster, nullptr);
  EXPECT_STREQ(monster->name, "");
  EXPECT_EQ(monster->values[0], 0);
  const MSEffectLevelRecord* effectLevel = config.GetMSEffectLevel(1);
  ASSERT_NE(effectLevel, nullptr);
  EXPECT_EQ(effectLevel->id, 0);
  EXPECT_EQ(effectLevel->stones[29], 0);
}

// The generated data is complete except for one file, so the stop can be blamed on that file
// alone. Tables after Monster must not be asked for.
TEST_F(CharacterTablesTest, LoadAllScriptStopsAtAMissingMonsterFile) {
  GenerateSampleData();
  Remove("Data/Scp/monster.cse");
  // Wraps the fixture's real loader: files are still read, and their names are noted in the order
  // of the requests.
  RecordingScriptLoader loader(loader_);
  CConfigManager::SetScriptLoader(&loader);
  SelectedTablesManager manager;
  EXPECT_EQ(manager.LoadAllScript(), 0);

  EXPECT_EQ(manager.asked,
            (std::vector<ConfigTable>{ConfigTable::MapInfo, ConfigTable::CreatureNude,
                                      ConfigTable::Monster}));
  ASSERT_FALSE(loader.files.empty());
  EXPECT_EQ(loader.files.back(), "Data\\Scp\\monster.cse");
  EXPECT_EQ(std::count(loader.files.begin(), loader.files.end(), "Data\\Scp\\CreatureNude.res"), 1);
  EXPECT_EQ(TakeTraceLines(), std::vector<std::string>{LoadFailedLine("Data\\Scp\\monster.cse")});
  // The manager is published only by a load that succeeds, so code that goes through the published
  // pointer does not see a half-loaded one.
  EXPECT_EQ(CConfigManager::GetPublished(), nullptr);
  // The naked-body parts were read before the stop.
  EXPECT_NE(manager.GetNudePartResId(5, 0, 1), 0);
}

// Guards the sample data against the parsers: each check asks for a value that would be 0, null or
// empty if its file were missing or its columns did not match.
TEST_F(CharacterTablesTest, GeneratedSampleDataLoadsEveryCharacterAndMountTable) {
  GenerateSampleData();
  using enum ConfigTable;
  SelectedTablesManager manager({CreatureNude, Monster, ActorExp, ActorHeadRes, ExpDegression,
                                 Horse, CastellanGown, AvatarTransfer, HorseAvatar, MSEffectLevel,
                                 MSUpgradeProp, MSQuadrant, MSRevertGoodsNum, MSBaseProp,
                                 NeiDanBase});
  ASSERT_EQ(manager.LoadAllScript(), 1);
  EXPECT_TRUE(TakeTraceLines().empty());
  // Two traces are kept, one for the tables and one for the script component; a clean load writes
  // to neither.
  EXPECT_TRUE(scriptTrace_.lines.empty());
  IConfigManager& config = manager;

  for (int occupation = 0; occupation < 6; ++occupation) {
    EXPECT_NE(config.GetNudePartResId(occupation, 0, 1), 0) << occupation;
    // The sample gives part 32 to every occupation, unlike the small file of the test above.
    EXPECT_NE(config.GetNudePartShowResId(occupation, 32, 2), 0) << occupation;
    int attack = 0;
    int hit = 0;
    config.GetFreeWeaponSound(occupation, &attack, &hit);
    EXPECT_NE(attack, 0);
    EXPECT_NE(hit, 0);
  }
  EXPECT_STRNE(config.GetMonster(1001)->name, "");
  EXPECT_EQ(config.GetMonster(1001)->values[0], 1001);
  EXPECT_GT(config.GetActorExp(2), config.GetActorExp(1));
  EXPECT_NE(config.GetActorHeadRes(1, 0), 0);
  std::vector<int> heads;
  EXPECT_FALSE(config.GetActorHeadResList(heads, 1, 1).empty());
  EXPECT_FLOAT_EQ(config.GetExpDegression(0, 0), 1.0f);
  // Key 99 is row 238, the last one inside the second set's range, and difference 1 reads the
  // final column, so this reaches the far corner of the table.
  EXPECT_GT(config.GetExpDegressionEx(99, 1), 0.0f);
  // The last value of the last gown; a sample file one row or one column short would leave it 0.
  EXPECT_EQ(config.GetCastellanGown(5, 5)[14], 5514);
  int transfer = 0;
  EXPECT_NE(config.GetAvatarTransfer(1, 1, &transfer), 0);

  ASSERT_NE(config.GetHorse(0), nullptr);
  // The horse table reads from row 0, so the column titles themselves become the record of horse
  // 0.
  EXPECT_STREQ(config.GetHorse(0)->name, "名称");
  EXPECT_STREQ(config.GetHorse(0)->description, "描述");
  ASSERT_NE(config.GetHorse(1), nullptr);
  // The description holds a comma-file cell with quotation marks inside it, and these must survive
  // the parsing.
  EXPECT_NE(std::string(config.GetHorse(1)->description).find("\"良驹\""), std::string::npos);
  EXPECT_EQ(config.GetHorseAvatar(1, 2), 70011);  // the second pair, not the fifth
  EXPECT_STREQ(config.GetMSQuadrantName(1), "乾位");
  EXPECT_EQ(config.GetMSQuadrantValue(3, 8), 240);
  EXPECT_NE(config.GetMSUpgrade(3, 50, 1), nullptr);
  EXPECT_NE(config.GetMSBaseProp(0, 1, 4, 201), 0);
  std::uint16_t stone = 0;
  std::uint16_t level = 7;
  // The level goes in through its pointer: 3 together with level 7 finds stone 307.
  EXPECT_EQ(config.GetMSEffectLevelStone(3, &stone, &level), 1);
  EXPECT_EQ(stone, 307);
  // Map 0 gives 20 for two stones; each stone of grade 3 adds 6 raised by 5% for level 1.
  const std::uint16_t stones[] = {301, 302};
  // 6 raised by 5% is 6.3, of which the expected sum counts 6 for each stone, 32 in total. The
  // calculation needs a published manager; before loading it answers -1.
  EXPECT_EQ(config.CalcMSRevertGoodsNum(stones, 2), 20 + 6 + 6);
  NeiDanBaseRecord pill{};
  // The record is answered twice, as a pointer into the table and as a copy in pill; the grade is
  // checked on the first and the kind on the second.
  const NeiDanBaseRecord* found = config.FindNeiDanBase(9001, 30, &pill);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(int{found->grade}, 2);
  EXPECT_EQ(pill.kind, 1);
}

}  // namespace
}  // namespace velmora::test
