// The pet tables read the sample Data/ tree that velmora-datagen writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/config/PetTablesFixture.h"

namespace velmora::test {
namespace {

// Each test starts with the sample tree written but no table loaded, so a test first loads what it
// needs through manager_ and then queries config_.
class PetSampleDataTest : public PetTablesTest {
 protected:
  void SetUp() override {
    PetTablesTest::SetUp();
    // A fatal failure inside the generator would return only from the generator; the wrapper makes
    // SetUp stop too, and the test body is then not run.
    ASSERT_NO_FATAL_FAILURE(GenerateSampleData());
  }

  SelectedTablesManager manager_;
  // The same object as manager_ seen through the interface, so whatever manager_ loads is answered
  // here.
  IConfigManager& config_ = manager_;
};

class StandingObject final : public IGameObject {
 public:
  StandingObject(int mapId, std::int16_t x, std::int16_t y) : mapId_(mapId), position_{x, y} {}
  int GetMapID() override { return mapId_; }
  // The caller's buffer is ignored and the object's own position is returned, valid only as long
  // as the object lives.
  const ObjectPosition* GetPosition(ObjectPosition*) override { return &position_; }

 private:
  int mapId_;
  ObjectPosition position_;
};

TEST_F(PetSampleDataTest, EveryPetTableLoadsAndAnswers) {
  for (const ConfigTable table :
       {ConfigTable::PetBaseProp, ConfigTable::PetAddProp, ConfigTable::PetBasePropEx,
        ConfigTable::PetTitle, ConfigTable::AIPetSkill, ConfigTable::SkillAreaManage,
        ConfigTable::MSSpecialSkillProp, ConfigTable::PetDirection, ConfigTable::PetOccpExp,
        ConfigTable::OccpPetBookInterval, ConfigTable::PetEquipCuiLianInfo}) {
    EXPECT_EQ(manager_.LoadTable(table), 1) << static_cast<int>(table);
  }
  // front() is evaluated only when the expectation fails, which means there is at least one line
  // to show.
  EXPECT_TRUE(trace_.lines.empty()) << trace_.lines.front();
  EXPECT_TRUE(scriptTrace_.lines.empty()) << scriptTrace_.lines.front();

  ASSERT_NE(config_.GetPetBaseProp(1, 7), nullptr);
  EXPECT_STREQ(config_.GetPetBaseProp(1, 0)->name, "雪狐");
  ASSERT_NE(config_.GetPetAddProp(120, 6), nullptr);
  EXPECT_EQ(config_.GetPetAddProp(121, 6)[0], 0);  // levels past the sample's are zero
  ASSERT_NE(config_.GetPetBasePropEx(), nullptr);
  EXPECT_EQ(config_.GetPetBasePropEx()->attack_rate, 20);
  EXPECT_EQ(config_.GetPetCarryRate(6), 30);
  ASSERT_NE(config_.GetPetTitle(1), nullptr);
  EXPECT_STREQ(config_.GetPetTitle(1)->title, "初出茅庐");
  ASSERT_NE(config_.GetAIPetSkill(1003), nullptr);
  EXPECT_EQ(config_.GetAIPetSkill(1003)->SkillV2ID, -1);
  StandingObject inTown(1, 150, 150);
  StandingObject onEdge(2, 256, 0);
  EXPECT_EQ(config_.IsInSkillArea(&inTown, 0), 1);
  EXPECT_EQ(config_.IsInSkillArea(&onEdge, 0), 0);
  EXPECT_EQ(config_.GetMSSpecialSkillProp(301, 7, 501), 10);
  ASSERT_NE(config_.GetPetDirection(1), nullptr);
  EXPECT_STREQ(config_.GetPetDirection(1)->name, "宠物朝向北");
  EXPECT_EQ(config_.GetPetOccpExp(10), 5100);
  ASSERT_NE(config_.GetOccpPetBookInterval(1), nullptr);
  ASSERT_NE(config_.GetPetEquipCuiLianInfo(1, 199), nullptr);
  EXPECT_EQ(config_.GetPetEquipCuiLianInfo(1, 199)->col5, 120);
  EXPECT_EQ(config_.GetPetEquipCuiLianInfo(1, 50), nullptr);

  // Pet 1 at level 10 with the attributes of the calculation's hand-computed example gives
  // the same result: the sample's rates are the defaults, its growth rates the example's.
  std::uint8_t pet[0x80] = {};
  // The type of the argument sets how many bytes are written, hence the explicit std::uint8_t
  // values: a plain 1 would be an int and overwrite the three bytes after the field.
  const auto put = [&pet](std::size_t offset, auto value) {
    std::memcpy(pet + offset, &value, sizeof value);
  };
  put(0x39, std::uint8_t{1});
  put(0x3B, std::uint8_t{10});
  put(0x3C, std::uint8_t{2});
  put(0x40, std::uint8_t{1});
  const std::uint16_t attributes[] = {30, 25, 20, 22, 18};
  const std::uint32_t bonuses[] = {5000, 0, 2550, 1000, 12345};
  // Attributes are two bytes apart, 0x4E to 0x56, and bonuses four bytes apart, 0x68 to 0x78.
  // Bonuses count hundredths of a percent, so 2550 is 25.5%. The mutation level at 0x3A is not
  // written and stays 0.
  for (int i = 0; i < 5; ++i) {
    put(0x4E + 2 * i, attributes[i]);
    put(0x68 + 4 * i, bonuses[i]);
  }
  const PetPropResult* result = config_.CalcPetProps(pet, nullptr, nullptr);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->hp, 625);
  EXPECT_EQ(result->physicalAttack, 22);
  EXPECT_EQ(result->magicDefence[3], 7);
  EXPECT_EQ(result->dodge, 40);
}

}  // namespace
}  // namespace velmora::test
