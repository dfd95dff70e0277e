// The pet level properties, pet directions and pet occupation experience, and the pet
// property calculation of the configuration manager.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "config/PetLevelTables.h"
#include "tests/config/PetTablesFixture.h"

namespace velmora::test {
namespace {

constexpr const char* kPetAddProp = "data\\scp\\PetAddProp.cse";
constexpr const char* kPetDirection = "data\\scp\\PetDirectionConfig.cse";
constexpr const char* kPetOccpExp = "data\\scp\\PetOccpExp.cse";
constexpr const char* kPetBaseProp = "data\\scp\\PetBaseProp.cse";
constexpr const char* kPetBasePropEx = "data\\scp\\PetBasePropEx.res";

std::vector<int> Values(const int* entry, int count) {
  return entry != nullptr ? std::vector<int>(entry, entry + count) : std::vector<int>{};
}

using PetLevelPropsTest = PetTablesTest;

TEST_F(PetLevelPropsTest, KeepsTenValuesPerLevelOneTo130) {
  Write(kPetAddProp,
              "Level,PetID,c2,c3,c4,c5,c6,c7,c8,c9\r\n"
              "1,7,11,12,13,14,15,16,17,18\r\n"
              "130,7,21,22,23,24,25,26,27,28\r\n"
              "0,7,31,32,33,34,35,36,37,38\r\n"
              "131,7,41,42,43,44,45,46,47,48\r\n"
              "0,9,51,52,53,54,55,56,57,58\r\n"
              "5,8,61\r\n");
  CConfigPetAddProp table;
  ASSERT_EQ(table.Create(), 1);

  EXPECT_EQ(Values(table.GetPetAddProp(1, 7), 10),
            (std::vector<int>{1, 7, 11, 12, 13, 14, 15, 16, 17, 18}));
  EXPECT_EQ(Values(table.GetPetAddProp(130, 7), 10),
            (std::vector<int>{130, 7, 21, 22, 23, 24, 25, 26, 27, 28}));
  // A level in range without a row is all zero; a short row leaves its missing cells 0.
  EXPECT_EQ(Values(table.GetPetAddProp(2, 7), 10), std::vector<int>(10, 0));
  EXPECT_EQ(Values(table.GetPetAddProp(5, 8), 10),
            (std::vector<int>{5, 8, 61, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(table.GetPetAddProp(0, 7), nullptr);
  EXPECT_EQ(table.GetPetAddProp(131, 7), nullptr);
  EXPECT_EQ(table.GetPetAddProp(1, 99), nullptr);
  // The rows with levels 0 and 131 changed nothing, not even made pet 9 known.
  EXPECT_EQ(table.GetPetAddProp(1, 9), nullptr);
  EXPECT_EQ(trace_.lines, std::vector<std::string>(3, "CConfigPetAddProp脚本配置超出等级限制。"));
}

TEST_F(PetLevelPropsTest, AReloadStartsFromNothing) {
  Write(kPetAddProp, "Level,PetID\r\n1,7,5\r\n");
  CConfigPetAddProp table;
  ASSERT_EQ(table.Create(), 1);
  Change(kPetAddProp, "Level,PetID\r\n1,8,6\r\n");
  EXPECT_EQ(table.GetPetAddProp(1, 7), nullptr);
  EXPECT_EQ(Values(table.GetPetAddProp(1, 8), 3), (std::vector<int>{1, 8, 6}));
}

using PetDirectionTest = PetTablesTest;

TEST_F(PetDirectionTest, ReadsEveryRowAndTheLaterOfARepeatedId) {
  const std::string longName(40, 'n');
  Write(kPetDirection,
              "ID,Name,v2,v3,v4,v5,v6,v7,v8,v9,v10,v11,s12,s13,s14,s15,s16,s17,Text,Value\r\n" +
                  SparseRow({{0, "3"}, {1, "早先"}, {19, "1"}}) +
                  SparseRow({{0, "3"},
                             {1, longName},
                             {2, "20"},
                             {11, "29"},
                             {12, "70000"},
                             {13, "-1"},
                             {17, "32767"},
                             {18, "宠物面向东时的站位"},
                             {19, "-4"}}) +
                  SparseRow({{0, "4"}, {1, "北"}}));
  CConfigPetDirection table;
  ASSERT_EQ(table.Create(), 1);

  // The header row is a record of id 0.
  const PetDirectionRecord* header = table.GetPetDirection(0);
  ASSERT_NE(header, nullptr);
  EXPECT_STREQ(header->name, "Name");

  const PetDirectionRecord* record = table.GetPetDirection(3);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->id, 3);
  EXPECT_EQ(std::string(record->name), longName.substr(0, 31));
  EXPECT_EQ(record->values[0], 20);
  EXPECT_EQ(record->values[9], 29);
  EXPECT_EQ(record->shortValues[0], 4464);  // 70000 keeps its low 16 bits
  EXPECT_EQ(record->shortValues[1], -1);
  EXPECT_EQ(record->shortValues[5], 32767);
  EXPECT_STREQ(record->text, "宠物面向东时的站位");
  EXPECT_EQ(record->value, -4);
  ASSERT_NE(table.GetPetDirection(4), nullptr);
  EXPECT_EQ(table.GetPetDirection(5), nullptr);
  EXPECT_EQ(trace_.lines,
            std::vector<std::string>{"加载data\\scp\\PetDirectionConfig.cse脚本,发现数据异常3"});
}

TEST_F(PetDirectionTest, ARepeatedNegativeIdIsReportedUnsigned) {
  Write(kPetDirection, "ID\r\n-2\r\n-2\r\n");
  CConfigPetDirection table;
  ASSERT_EQ(table.Create(), 1);
  EXPECT_EQ(trace_.lines, std::vector<std::string>{
                              "加载data\\scp\\PetDirectionConfig.cse脚本,发现数据异常4294967294"});
}

using PetOccpExpTest = PetTablesTest;

TEST_F(PetOccpExpTest, MapsColumnOneToColumnTwoFromRowZero) {
  // Column 0 is not read; a numeric header row would be data.
  Write(kPetOccpExp, "99,1,100\r\n0,2,250\r\n0,2,300\r\n5,3,\r\n");
  CConfigPetOccpExp table;
  ASSERT_EQ(table.Create(), 1);
  EXPECT_EQ(table.GetPetOccpExp(1), 100);
  EXPECT_EQ(table.GetPetOccpExp(2), 300);
  EXPECT_EQ(table.GetPetOccpExp(3), 0);
  EXPECT_EQ(table.GetPetOccpExp(99), 0);
  Change(kPetOccpExp, "Index,Level,Exp\r\n0,4,400\r\n");
  EXPECT_EQ(table.GetPetOccpExp(1), 0);
  EXPECT_EQ(table.GetPetOccpExp(4), 400);
}

// --- the pet property calculation ---

// A pet module block with the fields the calculation reads.
class BlockBuilder {
 public:
  explicit BlockBuilder(std::size_t size) : bytes_(size) {}

  template <typename T>
  BlockBuilder& Put(std::size_t offset, T value) {
    std::memcpy(bytes_.data() + offset, &value, sizeof value);
    return *this;
  }
  const void* Data() const { return bytes_.data(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Pet 7 at mutation level 2 and level 10, grow rate 20 (index 2) and carry rate 5 (index 1);
// force 30, constitution 25, celerity 20, mental 22, wisdom 18; bonuses 50%, 0, 25.5%, 10%,
// 123.45% (S = 150, 100, 125, 110, 223).
BlockBuilder SamplePet() {
  BlockBuilder pet(0x80);
  pet.Put<std::uint8_t>(0x39, 1)
      .Put<std::uint8_t>(0x3A, 2)
      .Put<std::uint8_t>(0x3B, 10)
      .Put<std::uint8_t>(0x3C, 2)
      .Put<std::uint8_t>(0x40, 7)
      .Put<std::uint16_t>(0x4E, 30)
      .Put<std::uint16_t>(0x50, 25)
      .Put<std::uint16_t>(0x52, 20)
      .Put<std::uint16_t>(0x54, 22)
      .Put<std::uint16_t>(0x56, 18)
      .Put<std::uint32_t>(0x68, 5000)
      .Put<std::uint32_t>(0x6C, 0)
      .Put<std::uint32_t>(0x70, 2550)
      .Put<std::uint32_t>(0x74, 1000)
      .Put<std::uint32_t>(0x78, 12345);
  return pet;
}

BlockBuilder SampleEquipmentBonus() {
  BlockBuilder bonus(0xB0);
  bonus
      .Put<std::int32_t>(0x04, 10)  // force
      .Put<std::int32_t>(0x08, 5)   // constitution
      .Put<std::int32_t>(0x0C, 8)   // mental
      .Put<std::int32_t>(0x10, 2)   // wisdom
      .Put<std::int32_t>(0x14, 4)   // celerity
      .Put<std::int32_t>(0x18, 6)   // attack
      .Put<std::int32_t>(0x40, 12)  // magic attack
      .Put<std::int32_t>(0x50, 1)   // magic defence parts 1 to 4
      .Put<std::int32_t>(0x54, 2)
      .Put<std::int32_t>(0x58, 3)
      .Put<std::int32_t>(0x5C, 4)
      .Put<std::int32_t>(0x60, 3)    // physical defence
      .Put<std::int32_t>(0x64, 10)   // physical defence %
      .Put<std::int32_t>(0x68, 9)    // magic defence
      .Put<std::int32_t>(0x6C, 20)   // magic defence %
      .Put<std::int32_t>(0xA8, 100)  // HP
      .Put<std::int32_t>(0xAC, 50);  // HP %
  return bonus;
}

BlockBuilder SampleOtherBonus() {
  BlockBuilder bonus(0x50);
  bonus
      .Put<std::int32_t>(0x24, 7)   // physical attack
      .Put<std::int32_t>(0x28, 5)   // magic attack
      .Put<std::int32_t>(0x2C, 50)  // HP
      .Put<std::int32_t>(0x40, 2)   // physical defence
      .Put<std::int32_t>(0x38, 11)  // magic defence parts 1 to 4
      .Put<std::int32_t>(0x3C, 12)
      .Put<std::int32_t>(0x30, 13)
      .Put<std::int32_t>(0x34, 14)
      .Put<std::int32_t>(0x48, 3);  // hit and dodge
  return bonus;
}

// HP, S0..S4, physical attack, magic attack, physical defence, magic defence 1..4, hit, dodge.
std::vector<int> Values(const PetPropResult* result) {
  if (result == nullptr) return {};
  return {result->hp,
          result->scale[0],
          result->scale[1],
          result->scale[2],
          result->scale[3],
          result->scale[4],
          result->physicalAttack,
          result->magicAttack,
          result->physicalDefence,
          result->magicDefence[0],
          result->magicDefence[1],
          result->magicDefence[2],
          result->magicDefence[3],
          result->hit,
          result->dodge};
}

class CalcPetPropsTest : public PetTablesTest {
 protected:
  void SetUp() override {
    PetTablesTest::SetUp();
    Write(kPetBaseProp,
                "PetID,Mutation\r\nheader,two\r\n7,2,Seven,0,0,0,0,0,0,0,0,40,30,20,10\r\n");
    Write(kPetAddProp, "Level,PetID\r\n10,7,0,0,0,0,0,0,400,0\r\n");
    // Every rate at its default.
    Write(kPetBasePropEx, TreeText("<PetBasePropEx Grow_rate=\"0,10,20,35,50\" "
                                         "Carry_rate=\"0,5,10,15,20,25,30\"/>"));
  }

  void LoadPetTables() {
    ASSERT_EQ(manager_.LoadTable(ConfigTable::PetBaseProp), 1);
    ASSERT_EQ(manager_.LoadTable(ConfigTable::PetAddProp), 1);
    ASSERT_EQ(manager_.LoadTable(ConfigTable::PetBasePropEx), 1);
  }

  SelectedTablesManager manager_;
  IConfigManager& config_ = manager_;
};

TEST_F(CalcPetPropsTest, MatchesTheHandComputedExamples) {
  LoadPetTables();
  const BlockBuilder pet = SamplePet();
  const BlockBuilder equipment = SampleEquipmentBonus();
  const BlockBuilder other = SampleOtherBonus();
  struct Case {
    const char* what;
    const void* equipment;
    const void* other;
    std::vector<int> expected;
  };
  // g = 0.2 and c = 0.05, so F(x, extra) = trunc(1.25 x + extra).
  const Case cases[] = {
      // HP: 25*400*100/10000 = 100, + 400 -> F = 625. PA: 30*40*150/10000 = 18 -> 22.
      // MA: 22*40*110/10000 = 9 -> 11. PD: 25*150*100/10000 = 37 -> 46.
      // M: 18*150*223/10000 = 60 -> 75; parts 75*40/100 .. 75*10/100.
      // Hit: 20*5*125/10000 = 1, (1+40)*20. Dodge: 20*2*125/10000 = 0, (0+2)*20.
      {"no bonus blocks",
       nullptr,
       nullptr,
       {625, 150, 100, 125, 110, 223, 22, 11, 46, 30, 22, 15, 7, 820, 40}},
      // HP 675 (+50); PA F(18, 7) = 29; MA F(9, 5) = 16; PD F(37, 2) = 48;
      // parts 30+11, 22+12, 15+13, 7+14; hit and dodge +3.
      {"other bonus only",
       nullptr,
       other.Data(),
       {675, 150, 100, 125, 110, 223, 29, 16, 48, 41, 34, 28, 21, 823, 43}},
      // HP: 30*400*100/10000 = 120, + 400 -> F(520, 150) = 800, then 150% -> 1200.
      // PA: 40*40*150/10000 = 24 -> F(24, 13) = 43. MA: (30*40+6)*110/10000 = 13 -> F(13, 17)
      // = 33. PD: 30*150*100/10000 = 45 -> F(45, 5) = 61, then 110% -> 67.
      // M: 20*150*223/10000 = 66 -> F(66, 9) = 91; parts 36+11, 27+12, 18+13, 9+14, then
      // 120% -> 56, 46, 37, 27, then +1, +2, +3, +4.
      // Hit: 24*5*125/10000 = 1, 41*20 + 3. Dodge: 24*2*125/10000 = 0, 2*20 + 3.
      {"both bonus blocks",
       equipment.Data(),
       other.Data(),
       {1200, 150, 100, 125, 110, 223, 43, 33, 67, 57, 48, 40, 31, 823, 43}},
  };
  for (const Case& c : cases) {
    const PetPropResult* result = config_.CalcPetProps(pet.Data(), c.equipment, c.other);
    EXPECT_EQ(Values(result), c.expected) << c.what;
  }
}

TEST_F(CalcPetPropsTest, WithoutGrowthPhysicalAttackIsTheScaledForce) {
  LoadPetTables();
  BlockBuilder pet = SamplePet();
  pet.Put<std::uint8_t>(0x39, 0).Put<std::uint8_t>(0x3C, 0);
  const PetPropResult* result = config_.CalcPetProps(pet.Data(), nullptr, nullptr);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->scale[0], 150);
  EXPECT_EQ(result->physicalAttack, 30 * 40 * 150 / 10000);
}

TEST_F(CalcPetPropsTest, ClampsNegativeResultsToZero) {
  LoadPetTables();
  BlockBuilder equipment(0xB0);
  // A force below zero turns huge once taken as unsigned, which ends as 0; an HP penalty
  // beyond the HP ends as 0 as well.
  equipment.Put<std::int32_t>(0x04, -1000).Put<std::int32_t>(0xA8, -100000);
  const PetPropResult* result = config_.CalcPetProps(SamplePet().Data(), equipment.Data(), nullptr);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->physicalAttack, 0);
  EXPECT_EQ(result->hp, 0);
  EXPECT_EQ(result->physicalDefence, 46);
}

TEST_F(CalcPetPropsTest, AnswersNullWithoutThePetOrItsRecords) {
  EXPECT_EQ(config_.CalcPetProps(SamplePet().Data(), nullptr, nullptr), nullptr);
  // Without the rates.
  ASSERT_EQ(manager_.LoadTable(ConfigTable::PetBaseProp), 1);
  ASSERT_EQ(manager_.LoadTable(ConfigTable::PetAddProp), 1);
  EXPECT_EQ(config_.CalcPetProps(SamplePet().Data(), nullptr, nullptr), nullptr);
  LoadPetTables();
  EXPECT_EQ(config_.CalcPetProps(nullptr, nullptr, nullptr), nullptr);
  struct Case {
    const char* what;
    std::size_t offset;
    std::uint8_t value;
  };
  const Case cases[] = {
      {"pet without base properties", 0x40, 8},
      {"mutation level without an entry", 0x3A, 8},
      {"level 0", 0x3B, 0},
  };
  for (const Case& c : cases) {
    BlockBuilder pet = SamplePet();
    pet.Put<std::uint8_t>(c.offset, c.value);
    EXPECT_EQ(config_.CalcPetProps(pet.Data(), nullptr, nullptr), nullptr) << c.what;
  }
  // A level of the pet without a row is an all-zero entry, which still calculates: the HP
  // lacks the 400 that level 10 adds.
  BlockBuilder pet = SamplePet();
  pet.Put<std::uint8_t>(0x3B, 11);
  const PetPropResult* result = config_.CalcPetProps(pet.Data(), nullptr, nullptr);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->hp, 125);
}

}  // namespace
}  // namespace velmora::test
