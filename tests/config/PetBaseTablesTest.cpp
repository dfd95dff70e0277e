// The pet base properties and rates, pet titles, AI pet skills, skill areas, occupation pet
// book intervals, pet equipment tempering and mount-stone special skills, and how every pet
// table fails to load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "config/PetBaseTables.h"
#include "config/PetLevelTables.h"
#include "tests/config/PetTablesFixture.h"

namespace velmora::test {
namespace {

// For the tables that report a failed load, the path is part of the expected trace line, so its
// letter case and backslashes have to match what the table itself uses.
constexpr const char* kPetBaseProp = "data\\scp\\PetBaseProp.cse";
constexpr const char* kPetBasePropEx = "data\\scp\\PetBasePropEx.res";
constexpr const char* kPetTitle = "data\\scp\\PetTitle.cse";
constexpr const char* kAIPetSkill = "Data\\scp\\AIPetSkill.res";
constexpr const char* kSkillAreaManage = "Data\\scp\\SkillAreaManage.res";
constexpr const char* kOccpPetBookInterval = "data\\scp\\WorkSkillScp\\OccpPetBookInterval.cse";
constexpr const char* kPetEquipCuiLianInfo = "data\\scp\\workskillscp\\PetEquipCuiLianInfo.cse";
constexpr const char* kMSSpecialSkillProp = "data\\scp\\WorkSkillScp\\MSSpecialSkillProp.cse";

template <typename Table>
int CreateTable() {
  // A new table for each call, so no case can see what an earlier one loaded. The result is that
  // of Create: 1 when loaded, 0 when failed.
  Table table;
  return table.Create();
}

// One pet table and the way it fails. The file name serves both to build the expected trace line
// and to name the case when a check fails.
struct LoadCase {
  const char* file;
  std::function<int()> create;
  bool reported;  // whether the failure writes "加载%s脚本不成功！"
};

const std::vector<LoadCase>& LoadCases() {
  // Built once, at the first call, and shared by the tests that go through all tables. A new pet
  // table needs an entry here to be covered by both of them.
  static const std::vector<LoadCase> cases = {
      {"data\\scp\\PetAddProp.cse", CreateTable<CConfigPetAddProp>, true},
      {"data\\scp\\PetDirectionConfig.cse", CreateTable<CConfigPetDirection>, true},
      {"data\\scp\\PetOccpExp.cse", CreateTable<CConfigPetOccpExp>, true},
      {kPetBaseProp, CreateTable<CConfigPetBaseProp>, true},
      {kPetBasePropEx, CreateTable<CConfigPetBasePropEx>, true},
      {kPetTitle, CreateTable<CConfigPetTitle>, true},
      {kAIPetSkill, CreateTable<CConfigAIPetSkill>, false},
      {kSkillAreaManage, CreateTable<CConfigSkillAreaManage>, false},
      {kOccpPetBookInterval, CreateTable<CConfigOccpPetBookInterval>, false},
      {kPetEquipCuiLianInfo, CreateTable<CConfigPetEquipCuiLianInfo>, false},
      {kMSSpecialSkillProp, CreateTable<CConfigMSSpecialSkillProp>, false},
  };
  return cases;
}

using PetTableLoadTest = PetTablesTest;

TEST_F(PetTableLoadTest, AMissingFileFailsWithItsLineOrSilently) {
  for (const LoadCase& c : LoadCases()) {
    // Cleared for every case, so that the comparison below sees only the lines of this one table.
    trace_.lines.clear();
    EXPECT_EQ(c.create(), 0) << c.file;
    // A table that is not marked as reported must write nothing at all; an unexpected line fails
    // the test just as a missing one does.
    const std::vector<std::string> expected =
        c.reported ? std::vector<std::string>{std::string("加载") + c.file + "脚本不成功！"}
                   : std::vector<std::string>{};
    EXPECT_EQ(trace_.lines, expected) << c.file;
  }
}

TEST_F(PetTableLoadTest, WithoutAScriptLoaderEveryTableFailsSilently) {
  // With no loader even the tables marked as reported stay silent: their line is about a file that
  // did not load, and here no file is asked for.
  CConfigManager::SetScriptLoader(nullptr);
  for (const LoadCase& c : LoadCases()) EXPECT_EQ(c.create(), 0) << c.file;
  EXPECT_TRUE(trace_.lines.empty());
}

TEST_F(PetTableLoadTest, AParseRefusesAMissingArgument) {
  CConfigPetBaseProp baseProps;
  CConfigPetBasePropEx rates;
  CConfigPetTitle titles;
  CConfigSkillAreaManage areas;
  CConfigOccpPetBookInterval books;
  CConfigPetEquipCuiLianInfo tempering;
  CConfigMSSpecialSkillProp specialSkills;
  CConfigPetAddProp levelProps;
  CConfigPetDirection directions;
  CConfigPetOccpExp experience;
  // The parse callbacks are called directly, without the loader, so the null arguments reach each
  // table. CConfigAIPetSkill is left out because it does write a line, which is checked below.
  for (IScriptSink* sink :
       std::vector<IScriptSink*>{&baseProps, &rates, &titles, &areas, &books, &tempering,
                                 &specialSkills, &levelProps, &directions, &experience}) {
    EXPECT_EQ(sink->OnScriptLoad(nullptr, nullptr, "x"), 0);
    EXPECT_EQ(sink->OnScriptReload(nullptr, nullptr, "x"), 0);
  }
  EXPECT_TRUE(trace_.lines.empty());
  // The AI pet skills say why.
  CConfigAIPetSkill skills;
  EXPECT_EQ(skills.OnScriptLoad(nullptr, nullptr, kAIPetSkill), 0);
  EXPECT_EQ(trace_.lines, std::vector<std::string>{"AI脚本装载失败...原因:没资源对象？..."});
}

// --- pet base properties ---

using PetBasePropTest = PetTablesTest;

TEST_F(PetBasePropTest, FillsOneEntryPerMutationLevelFromRowTwo) {
  const std::string longName(40, 'x');
  // Columns are pet id, mutation level, name, then col3, three values from column 4 and eight from
  // column 7. The values 41 to 43 and 71 to 78 begin with the number of the column where their
  // array starts.
  Write(kPetBaseProp,
              "PetID,Mutation,Name\r\n"
              "9,0,second header\r\n"  // row 1 is a header too, numbers or not
              "3,0,Fox,5,41,42,43,71,72,73,74,75,76,77,78\r\n"
              "3,3," +
                  longName +
                  ",6\r\n"
                  "3,8,Bad,7\r\n"
                  "3,-1,Bad,7\r\n"
                  "4,8,Bad,7\r\n");
  CConfigPetBaseProp table;
  ASSERT_EQ(table.Create(), 1);

  // Row 1 would be a valid entry for pet 9, so its absence proves that reading starts at row 2.
  EXPECT_EQ(table.GetPetBaseProp(9, 0), nullptr);
  const PetBasePropEntry* first = table.GetPetBaseProp(3, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->mutationLevel, 0);
  EXPECT_EQ(first->petId, 3);
  EXPECT_STREQ(first->name, "Fox");
  EXPECT_EQ(first->col3, 5);
  EXPECT_EQ(std::vector<int>(first->col4, first->col4 + 3), (std::vector<int>{41, 42, 43}));
  EXPECT_EQ(std::vector<int>(first->col7, first->col7 + 8),
            (std::vector<int>{71, 72, 73, 74, 75, 76, 77, 78}));

  const PetBasePropEntry* third = table.GetPetBaseProp(3, 3);
  ASSERT_NE(third, nullptr);
  // The second row of pet 3 fills another level of the same pet and leaves level 0 alone, since
  // the key is the pet id and the mutation level together.
  EXPECT_EQ(third->mutationLevel, 3);
  EXPECT_EQ(std::string(third->name), longName.substr(0, 31));
  EXPECT_EQ(third->col3, 6);

  // A level no row gave is all zero; levels outside 0..7 are never entries.
  const PetBasePropEntry* empty = table.GetPetBaseProp(3, 1);
  // Once a pet has one good row, all eight of its levels answer with an entry. A caller that needs
  // to know whether a level was really given has to look inside, for instance at petId, which is 0
  // here.
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->petId, 0);
  EXPECT_EQ(empty->name[0], '\0');
  EXPECT_EQ(table.GetPetBaseProp(3, 8), nullptr);
  EXPECT_EQ(table.GetPetBaseProp(3, -1), nullptr);
  // The bad rows left pet 3 as it was and did not make pet 4.
  EXPECT_EQ(table.GetPetBaseProp(4, 0), nullptr);
  // One line for each refused row: levels 8 and -1 of pet 3, and level 8 of pet 4.
  EXPECT_EQ(trace_.lines,
            std::vector<std::string>(3, "CConfigPetBaseProp脚本配置超出变异等级最大限制。"));

  // Level 7 is the highest that is accepted. The reload drops pet 3 altogether instead of merging
  // the new row into the old entries.
  Change(kPetBaseProp, "PetID\r\nheader\r\n5,7,Later\r\n");
  EXPECT_EQ(table.GetPetBaseProp(3, 0), nullptr);
  ASSERT_NE(table.GetPetBaseProp(5, 7), nullptr);
  EXPECT_STREQ(table.GetPetBaseProp(5, 7)->name, "Later");
}

// --- pet base property rates ---

using PetBasePropExTest = PetTablesTest;

TEST_F(PetBasePropExTest, ReadsTheListsAndTheRatesWithTheirDefaults) {
  CConfigPetBasePropEx table;
  // Null until a file has been loaded, so callers have to check the pointer before reading a rate.
  EXPECT_EQ(table.GetPetBasePropEx(), nullptr);
  // The lists differ in length on purpose: PotentialAdd has one value more than is kept, Grow_rate
  // has only two, and Carry_rate fills its seven places exactly.
  Write(kPetBasePropEx,
              TreeText("<PetBasePropEx PotentialAdd=\"1,2,3,4,5,6\" Grow_rate=\"10,20\" "
                       "Carry_rate=\"1,2,3,4,5,6,7\" force_rateof_pa=\"45\" hedge_rate=\"-3\"/>"));
  ASSERT_EQ(table.Create(), 1);

  EXPECT_EQ(table.GetPetPotentialAdd(0), 1);
  EXPECT_EQ(table.GetPetPotentialAdd(4), 5);
  EXPECT_EQ(table.GetPetPotentialAdd(5), 0);  // the sixth value has no place
  EXPECT_EQ(table.GetPetGrowRate(1), 20);
  // A place the list did not reach reads as 0, the same answer as for an index out of range on
  // either side.
  EXPECT_EQ(table.GetPetGrowRate(2), 0);
  EXPECT_EQ(table.GetPetCarryRate(6), 7);
  EXPECT_EQ(table.GetPetCarryRate(7), 0);
  EXPECT_EQ(table.GetPetCarryRate(-1), 0);

  const PetBasePropExRates* rates = table.GetPetBasePropEx();
  ASSERT_NE(rates, nullptr);
  // Only 45 and -3 come from the file; the other fourteen are defaults. The values are given by
  // position and compared as raw bytes, so a rate that is added or moved in the struct has to be
  // added or moved here as well. The -3 shows that a negative rate is kept.
  const PetBasePropExRates expected = {3, 3, 45, 40, 150, 150, 5, 2, 400, 1, 1, 40, 2, 20, -3, 20};
  EXPECT_EQ(std::memcmp(rates, &expected, sizeof expected), 0);
  EXPECT_EQ(rates->attack_rate, 20);

  // A reload reads over what is there: a shorter list keeps the values it lacks; a rate
  // left out goes back to its default.
  Change(kPetBasePropEx, TreeText("<PetBasePropEx Grow_rate=\"7\"/>"));
  EXPECT_EQ(table.GetPetGrowRate(0), 7);
  // The new list has a single value, so index 1 still holds the 20 of the first load. Carry_rate
  // is missing from the new file and keeps its whole list.
  EXPECT_EQ(table.GetPetGrowRate(1), 20);
  EXPECT_EQ(table.GetPetCarryRate(6), 7);
  // The first file set this to 45; with the attribute gone it returns to 40 and does not keep the
  // old value.
  EXPECT_EQ(table.GetPetBasePropEx()->force_rateof_pa, 40);
}

// --- pet titles ---

using PetTitleTest = PetTablesTest;

TEST_F(PetTitleTest, KeepsNineCharactersOfATitleFromRowOne) {
  Write(kPetTitle, "1,Header\r\n7,Short\r\n8,ABCDEFGHIJKL\r\n7,Later\r\n");
  CConfigPetTitle table;
  ASSERT_EQ(table.Create(), 1);
  // Row 0 has a usable id and title, yet it is skipped as the header.
  EXPECT_EQ(table.GetPetTitle(1), nullptr);
  ASSERT_NE(table.GetPetTitle(8), nullptr);
  EXPECT_EQ(table.GetPetTitle(8)->id, 8);
  // Twelve letters are given and the first nine stay.
  EXPECT_STREQ(table.GetPetTitle(8)->title, "ABCDEFGHI");
  ASSERT_NE(table.GetPetTitle(7), nullptr);
  // Id 7 appears twice and the later title wins, without any trace line, as the check below
  // confirms.
  EXPECT_STREQ(table.GetPetTitle(7)->title, "Later");
  EXPECT_TRUE(trace_.lines.empty());
  Change(kPetTitle, "ID,Title\r\n9,New\r\n");
  // A reload replaces the whole table, so titles that are missing from the new file are gone.
  EXPECT_EQ(table.GetPetTitle(7), nullptr);
  EXPECT_NE(table.GetPetTitle(9), nullptr);
}

// --- AI pet skills ---

using AIPetSkillTest = PetTablesTest;

TEST_F(AIPetSkillTest, ReadsEverySkillAndReportsARepeatedId) {
  const std::string longName(40, 'n');
  // Skill 4 sets nearly everything, with lists both too long and too short, skill 6 has a long
  // name and a flag other than 1, and skill 5 comes twice.
  Write(kAIPetSkill,
              TreeText("<AIPetSkill>\r\n"
                       " <skill PetSkillID=\"4\" SkillV2ID=\"40\" Name=\"Bite\" SkillType=\"2\" "
                       "CommonColding=\"1500\" Probabilitys=\"1,2,3,4,5,6,7,8,9\" "
                       "Probabilitys_EX=\"9,8\" ImgResID=\"300\" ProbabilityFlag=\"1\" "
                       "Probabilitys1=\"11\" Probabilitys7=\"71,72,73,74,75,76,77,78\"/>\r\n"
                       " <skill PetSkillID=\"6\" Name=\"" +
                       longName +
                       "\" ProbabilityFlag=\"2\" "
                       "Probabilitys1=\"11\"/>\r\n"
                       " <skill PetSkillID=\"5\" SkillV2ID=\"50\" Name=\"Early\"/>\r\n"
                       " <skill PetSkillID=\"5\" Name=\"Later\"/>\r\n"
                       "</AIPetSkill>\r\n"));
  CConfigAIPetSkill table;
  ASSERT_EQ(table.Create(), 1);

  // The repeated id is reported but not refused: the later skill still takes the place of the
  // earlier one.
  EXPECT_EQ(trace_.lines, std::vector<std::string>{"AI宠物技能脚本...ID重复:5..."});
  const AIPetSkillRecord* later = table.GetAIPetSkill(5);
  ASSERT_NE(later, nullptr);
  EXPECT_STREQ(later->Name, "Later");
  // The default for a missing SkillV2ID is -1. The first skill 5 had 50, so this also proves that
  // the record is replaced as a whole and not merged.
  EXPECT_EQ(later->SkillV2ID, -1);

  const AIPetSkillRecord* full = table.GetAIPetSkill(4);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->PetSkillID, 4);
  EXPECT_EQ(full->SkillV2ID, 40);
  EXPECT_STREQ(full->Name, "Bite");
  EXPECT_EQ(full->SkillType, 2);
  EXPECT_EQ(full->CommonColding, 1500);
  // Eight places: the ninth value of the list is dropped, and a shorter list, as in the next
  // check, leaves zeros behind it.
  EXPECT_EQ(std::vector<int>(full->Probabilitys, full->Probabilitys + 8),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(std::vector<int>(full->Probabilitys_EX, full->Probabilitys_EX + 8),
            (std::vector<int>{9, 8, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(full->ImgResID, 300);
  EXPECT_EQ(full->ProbabilityFlag, 1);
  // Probabilitys1 to Probabilitys7 are read because ProbabilityFlag is 1; skill 6 gives the same
  // attribute with flag 2 and gets zeros.
  EXPECT_EQ(full->Probabilitys1[0], 11);
  EXPECT_EQ(full->Probabilitys1[1], 0);
  EXPECT_EQ(full->Probabilitys7[7], 78);

  const AIPetSkillRecord* plain = table.GetAIPetSkill(6);
  ASSERT_NE(plain, nullptr);
  // This name keeps 32 characters, one more than the pet names of the base properties.
  EXPECT_EQ(std::string(plain->Name), longName.substr(0, 32));
  EXPECT_EQ(plain->ProbabilityFlag, 2);
  EXPECT_EQ(plain->Probabilitys1[0], 0);  // read only with the flag 1
  EXPECT_EQ(table.GetAIPetSkill(7), nullptr);

  // A further file adds to the skills instead of replacing them.
  Write("Data\\scp\\AIPetSkillMore.res",
              TreeText("<AIPetSkill><skill PetSkillID=\"7\"/></AIPetSkill>"));
  // The loader is called directly with the same table as the sink, because Create would load the
  // table's own file again.
  ASSERT_EQ(loader_->LoadScript("Data\\scp\\AIPetSkillMore.res", &table), 1);
  EXPECT_NE(table.GetAIPetSkill(4), nullptr);
  EXPECT_NE(table.GetAIPetSkill(7), nullptr);
}

TEST_F(AIPetSkillTest, RefusesAReloadAndKeepsItsSkills) {
  Write(kAIPetSkill, TreeText("<AIPetSkill><skill PetSkillID=\"5\"/></AIPetSkill>"));
  CConfigAIPetSkill table;
  ASSERT_EQ(table.Create(), 1);
  // The changed file is offered as a reload, which this table refuses: skill 5 must survive and
  // skill 6 must not appear.
  Change(kAIPetSkill, TreeText("<AIPetSkill><skill PetSkillID=\"6\"/></AIPetSkill>"));
  EXPECT_NE(table.GetAIPetSkill(5), nullptr);
  EXPECT_EQ(table.GetAIPetSkill(6), nullptr);
}

// --- skill areas ---

// A game object on a map that counts what it is asked.
class StandingObject final : public IGameObject {
 public:
  // The coordinates are narrowed to 16 bits, so a test has to stay within -32768 to 32767.
  StandingObject(int mapId, int x, int y)
      : mapId_(mapId), position_{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)} {}

  int GetMapID() override {
    ++calls;
    return mapId_;
  }
  // The answer is written into the caller's scratch and that same pointer is returned, so it is
  // valid only as long as the scratch is.
  const ObjectPosition* GetPosition(ObjectPosition* scratch) override {
    ++calls;
    *scratch = position_;
    return scratch;
  }

  // One count for both questions. It lets a test see how far a lookup went before it gave its
  // answer.
  int calls = 0;

 private:
  int mapId_;
  ObjectPosition position_;
};

class SkillAreaTest : public PetTablesTest {
 protected:
  // The base fixture is set up first, because the file has to be written into its directory before
  // the table is created.
  void SetUp() override {
    PetTablesTest::SetUp();
    // The four areas end up under maps 0, 1, 1 and 2: an area without MapID takes the id of the
    // area before it, and the first one starts from 0.
    Write(kSkillAreaManage,
                TreeText("<SkillAreaManage>\r\n"
                         // The first area without "MapID" is map 0's.
                         " <area><ForbidPetAttack rect=\"0,0,5,5\"/></area>\r\n"
                         " <area MapID=\"1,99\">\r\n"
                         "  <ForbidPetAttack rect=\"100,100,400,300\"/>\r\n"
                         "  <forbidpetattack rect=\"-10,-10,0,0,7,7\"/>\r\n"
                         "  <ForbidPetAttack/>\r\n"
                         "  <ForbidPetSkill skills=\"1002,1004\"/>\r\n"
                         "  <Other rect=\"0,0,50,50\"/>\r\n"
                         " </area>\r\n"
                         // Without "MapID": stored under map 1 again, replacing it.
                         " <area><ForbidPetAttack rect=\"500,500,600,600\"/></area>\r\n"
                         " <area MapID=\"2\"><ForbidPetAttack rect=\"0,0,256,256\"/></area>\r\n"
                         "</SkillAreaManage>\r\n"));
    ASSERT_EQ(table_.Create(), 1);
  }

  // Asks with a new object each time. Kind 0, the default, tests the ForbidPetAttack rectangles.
  int InArea(int mapId, int x, int y, int kind = 0) {
    StandingObject object(mapId, x, y);
    return table_.IsInSkillArea(&object, kind);
  }

  CConfigSkillAreaManage table_;
};

TEST_F(SkillAreaTest, AnAreaWithoutMapIdTakesThePreviousOne) {
  EXPECT_EQ(InArea(0, 1, 1), 1);
  // Map 1 was replaced by the third area.
  EXPECT_EQ(InArea(1, 150, 150), 0);
  EXPECT_EQ(InArea(1, 550, 550), 1);
  // Only the first number of the MapID list "1,99" is used, so map 99 has no area, although the
  // third area took over the id from that element.
  EXPECT_EQ(InArea(99, 550, 550), 0);
}

TEST_F(SkillAreaTest, ARectangleHoldsItsLeftAndTopEdgesOnly) {
  struct Case {
    int x;
    int y;
    int inside;
  };
  // The rectangle runs from 0 to 256 both ways. 0 and 255 are inside while 256 and -1 are outside,
  // so rectangles that share an edge do not overlap.
  const Case cases[] = {
      {0, 0, 1},   {255, 255, 1}, {256, 10, 0}, {10, 256, 0},
      {-1, 10, 0}, {10, -1, 0},   {128, 0, 1},  {0, 128, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(InArea(2, c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST_F(SkillAreaTest, KindsOtherThanZeroFindNothing) {
  StandingObject object(2, 10, 10);
  EXPECT_EQ(table_.IsInSkillArea(&object, 1), 0);
  EXPECT_EQ(table_.IsInSkillArea(&object, 2), 0);
  EXPECT_EQ(table_.IsInSkillArea(&object, -1), 0);
  // Kinds 2 and -1 return before the object is touched. Kind 1 goes through the whole lookup, two
  // calls, and still finds nothing.
  EXPECT_EQ(object.calls, 2);  // only kind 1 asked: map id and position
  // A null object gives 0 as well and must not be asked for its map.
  EXPECT_EQ(table_.IsInSkillArea(nullptr, 0), 0);
  StandingObject elsewhere(3, 10, 10);
  EXPECT_EQ(table_.IsInSkillArea(&elsewhere, 0), 0);
  EXPECT_EQ(elsewhere.calls, 1);  // no area: the position is not asked
}

TEST_F(SkillAreaTest, ReadsEveryRectangleOfAnArea) {
  // Here the area for map 1 is the only one, so no later area replaces it and its own rectangles
  // can be tested.
  Change(kSkillAreaManage, TreeText("<SkillAreaManage><area MapID=\"1,99\">"
                                          "<ForbidPetAttack rect=\"100,100,400,300\"/>"
                                          "<forbidpetattack rect=\"-10,-10,0,0,7,7\"/>"
                                          "<ForbidPetAttack/><Other rect=\"0,0,50,50\"/>"
                                          "</area></SkillAreaManage>"));
  EXPECT_EQ(InArea(0, 1, 1), 0);  // the reload cleared the areas
  // 100 is the left edge and 299 the last line above the bottom edge at 300, so this is a corner
  // that still counts as inside.
  EXPECT_EQ(InArea(1, 100, 299), 1);
  EXPECT_EQ(InArea(1, -10, -1), 1);  // the tag is matched without regard to case
  // Of "-10,-10,0,0,7,7" only the first four numbers are used, and that rectangle ends before 0.
  EXPECT_EQ(InArea(1, 7, 7), 0);     // a longer list gave no second rectangle
  EXPECT_EQ(InArea(1, 10, 10), 0);   // other tags are ignored
}

// --- occupation pet book intervals ---

using OccpPetBookIntervalTest = PetTablesTest;

TEST_F(OccpPetBookIntervalTest, ReadsFourArraysOfSixFromRowOne) {
  std::string row = "4";
  // Every value is 100 plus its column, so a wrong offset shows directly in the number that comes
  // back.
  for (int column = 1; column <= 24; ++column) row += "," + std::to_string(100 + column);
  Write(kOccpPetBookInterval, "3,header\r\n" + row + "\r\n5,1\r\n5,2\r\n");
  CConfigOccpPetBookInterval table;
  EXPECT_STREQ(table.GetFileName(), kOccpPetBookInterval);
  ASSERT_EQ(table.Create(), 1);
  // The first row has the id 3 but counts as the header, so no record is made from it.
  EXPECT_EQ(table.GetOccpPetBookInterval(3), nullptr);
  const OccpPetBookIntervalRecord* record = table.GetOccpPetBookInterval(4);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->id, 4);
  EXPECT_EQ(record->col1[0], 101);
  // Each array spans six columns and its field is named after the first: col1 covers 1 to 6, col7
  // covers 7 to 12, col13 covers 13 to 18 and col19 covers 19 to 24.
  EXPECT_EQ(record->col1[5], 106);
  EXPECT_EQ(record->col7[0], 107);
  EXPECT_EQ(record->col13[0], 113);
  EXPECT_EQ(record->col19[5], 124);
  ASSERT_NE(table.GetOccpPetBookInterval(5), nullptr);
  // Of the two rows with id 5 the later one remains.
  EXPECT_EQ(table.GetOccpPetBookInterval(5)->col1[0], 2);
}

// --- pet equipment tempering ---

// A text filled into all 64 bytes of a field, up to its first zero byte.
std::string FilledText(const char (&field)[64]) {
  // The search ends after 64 bytes, so a field that is full and has no zero byte is not read past
  // its end.
  return std::string(field, std::find(field, field + 64, '\0'));
}

using PetEquipCuiLianTest = PetTablesTest;

TEST_F(PetEquipCuiLianTest, FindsTheFirstRecordInTheValuesHundred) {
  // Column 0 is the id, which may repeat, and column 5 the value that tells records of one id
  // apart. Id 5 has two records in the two hundreds, and its lowest value comes last in the file.
  Write(kPetEquipCuiLianInfo,
              "ID,Name,Grade,Goods,Count,Value\r\n" +
                  SparseRow({{0, "5"}, {1, "first"}, {5, "120"}, {66, "9"}}) +
                  SparseRow({{0, "5"}, {1, "second"}, {5, "250"}}) +
                  SparseRow({{0, "5"}, {1, "third"}, {5, "280"}}) +
                  SparseRow({{0, "5"}, {1, "low"}, {5, "40"}}) +
                  SparseRow({{0, "6"}, {1, std::string(70, 'z')}, {5, "320"}}));
  CConfigPetEquipCuiLianInfo table;
  ASSERT_EQ(table.Create(), 1);

  struct Case {
    int value;
    const char* name;  // null: none
  };
  // Values match when value / 100 is equal. 199 and 120 both give 1; 299 gives 2, which 250 and
  // 280 share, so the earlier row answers; 300 gives 3, which no record of id 5 has. Integer
  // division rounds toward zero, so -50 gives 0 and meets the record with 40.
  const Case cases[] = {{199, "first"}, {250, "second"}, {299, "second"}, {300, nullptr},
                        {-50, "low"},   {0, "low"},      {99, "low"}};
  for (const Case& c : cases) {
    const PetEquipCuiLianRecord* record = table.GetPetEquipCuiLianInfo(5, c.value);
    if (c.name == nullptr) {
      EXPECT_EQ(record, nullptr) << c.value;
    } else {
      ASSERT_NE(record, nullptr) << c.value;
      EXPECT_EQ(FilledText(record->name), c.name) << c.value;
    }
  }
  const PetEquipCuiLianRecord* first = table.GetPetEquipCuiLianInfo(5, 100);
  ASSERT_NE(first, nullptr);
  // col47 starts at column 47, so index 19 is column 66, where the row has its 9.
  EXPECT_EQ(first->col47[19], 9);
  // The name fills all 64 bytes: zeros after a short one, no terminator after a long one.
  EXPECT_EQ(first->name[63], '\0');
  const PetEquipCuiLianRecord* full = table.GetPetEquipCuiLianInfo(6, 300);
  ASSERT_NE(full, nullptr);
  // The length is given explicitly because this name has no terminator; reading it as a C string
  // would run into the fields behind it.
  EXPECT_EQ(std::string(full->name, 64), std::string(64, 'z'));
  EXPECT_EQ(full->col2, 0);
  // The header row is a record of id 0 with value 0.
  const PetEquipCuiLianRecord* header = table.GetPetEquipCuiLianInfo(0, 0);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(std::string(header->name), "Name");
  EXPECT_EQ(table.GetPetEquipCuiLianInfo(7, 0), nullptr);
}

TEST_F(PetEquipCuiLianTest, AFileWithoutRowsFails) {
  CConfigPetEquipCuiLianInfo table;
  Write(kPetEquipCuiLianInfo, "");
  EXPECT_EQ(table.Create(), 0);
  // The header alone is enough to load, because it counts as a record here. Only a file with no
  // row at all fails, and it does so without a trace line.
  Write(kPetEquipCuiLianInfo, "ID,Name\r\n");
  EXPECT_EQ(table.Create(), 1);
  EXPECT_TRUE(trace_.lines.empty());
}

// --- mount-stone special skills ---

using MSSpecialSkillTest = PetTablesTest;

TEST_F(MSSpecialSkillTest, AnswersValueSixOfTheSkillForEveryGrade) {
  // Groups of five from column 2: skill id, not read, value 4, value 5, value 6.
  std::map<int, std::string> stone = {{0, "301"}};
  // Group index starts at column 5 * index + 2. Group 0 fills columns 2 to 6 and group 26 columns
  // 132 to 136. The second to fourth values are the same in all groups, so an answer taken from
  // the wrong column would show.
  const auto group = [&stone](int index, const char* skillId, const char* value6) {
    stone[5 * index + 2] = skillId;
    stone[5 * index + 3] = "99";
    stone[5 * index + 4] = "40";
    stone[5 * index + 5] = "5";
    stone[5 * index + 6] = value6;
  };
  // Skill ids and values are cut to their low 16 bits: 65537 - 65536 is 1, and 70000 - 65536 is
  // 4464.
  group(0, "65537", "70000");  // skill 1, value 6 4464
  group(1, "0", "8");          // an empty group
  group(2, "9", "90");
  group(3, "1", "11");     // skill 1 again: the first entry answers
  group(26, "27", "270");  // the last group
  Write(kMSSpecialSkillProp,
              "ID,Note,Skill1\r\n" + SparseRow(stone) + SparseRow({{0, "0"}, {2, "3"}, {6, "30"}}) +
                  SparseRow({{0, "302"}, {2, "3"}, {6, "33"}}) + SparseRow({{0, "302"}}));
  CConfigMSSpecialSkillProp table;
  ASSERT_EQ(table.Create(), 1);

  // The row names no grade, so each skill has to give the same answer for all grades from 1 to 7.
  // Grades 0 and 8 lie outside and give 0.
  for (int grade = 1; grade <= 7; ++grade) {
    EXPECT_EQ(table.GetMSSpecialSkillProp(301, grade, 1), 4464) << grade;  // 70000's low bits
    EXPECT_EQ(table.GetMSSpecialSkillProp(301, grade, 9), 90) << grade;
    EXPECT_EQ(table.GetMSSpecialSkillProp(301, grade, 27), 270) << grade;
  }
  // The skill asked for is cut in the same way as those in the file, so 65537 finds skill 1.
  EXPECT_EQ(table.GetMSSpecialSkillProp(301, 1, 65537), 4464);  // the skill's low 16 bits
  // Group 1 has skill id 0 with the value 8, so an entry made from it would answer 8 here.
  EXPECT_EQ(table.GetMSSpecialSkillProp(301, 1, 0), 0);         // the empty group made no entry
  EXPECT_EQ(table.GetMSSpecialSkillProp(301, 0, 1), 0);
  EXPECT_EQ(table.GetMSSpecialSkillProp(301, 8, 1), 0);
  // The row with id 0 does hold skill 3 with the value 30, which would be the answer if the row
  // had been stored.
  EXPECT_EQ(table.GetMSSpecialSkillProp(0, 1, 3), 0);  // a row of id 0 is passed over
  // The later row of 302 replaced the earlier one with no skills.
  EXPECT_EQ(table.GetMSSpecialSkillProp(302, 1, 3), 0);
}

}  // namespace
}  // namespace velmora::test
