// The configuration manager: the load sequence and its stop at the first failing table, the
// answers before any table is loaded, and the occupation names.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigManager.h"
#include "tests/diag/TraceTestSupport.h"
#include "tests/support/RecordingTrace.h"

namespace velmora::test {
namespace {

// Records the tables in the order they are loaded and lets one of them fail; the others count
// as loaded without reading a file, so that only the manager's own order and lines are seen.
class WatchedConfigManager final : public CConfigManager {
 public:
  // Without an argument no table fails. Explicit, so that a bare ConfigTable is not turned into a
  // manager by accident.
  explicit WatchedConfigManager(std::optional<ConfigTable> failing = std::nullopt)
      : failing_(failing) {}

  // Public so that the tests can compare it; it also contains the table that failed, as its last
  // entry.
  std::vector<ConfigTable> loaded;

 protected:
  // Stands in for the step that LoadAllScript runs for each table. The table is noted before the
  // result is decided, so that a failing one still shows up in the list.
  int LoadTable(ConfigTable table) override {
    loaded.push_back(table);
    // An empty optional compares unequal to every table, so the default manager reports success
    // throughout.
    return table == failing_ ? 0 : 1;
  }

 private:
  std::optional<ConfigTable> failing_;
};

using enum ConfigTable;

// A successful load must match this list entry for entry, and a stopped one must match its
// beginning. A table added to the load sequence needs its entry here at the same place, or both
// tests fail.
const std::vector<ConfigTable> kLoadOrder = {
    MapInfo,
    CreatureNude,
    Monster,
    Goods,
    ActorExp,
    ActorHeadRes,
    GoodsSound,
    Secret,
    ExpDegression,
    Horse,
    SuitEquip,
    CastellanGown,
    WeaponSoul,
    TrainAddProp,
    PetBaseProp,
    PetAddProp,
    PetBasePropEx,
    PetTitle,
    AIPetSkill,
    AvatarTransfer,
    HorseAvatar,
    MSEffectLevel,
    MSUpgradeProp,
    WQTrade,
    Qicheng,
    UpdateActorExp,
    SamsaraLightEffect,
    Mall,
    SkillAreaManage,
    FragmentExchange,
    ClanPosCfg,
    EquipDiamond,
    NewDemon,
    MSQuadrant,
    ServerDesc,
    MSRevertGoodsNum,
    MSBaseProp,
    MSSpecialSkillProp,
    PetDirection,
    PetOccpExp,
    BaseInfo,
    NeiDanBase,
    EquipmentZL,
    EquipmentZLSuite,
    OccpPetBookInterval,
    PetEquipCuiLianInfo,
};

class LoadAllScriptTest : public ::testing::Test {
 protected:
  // The manager writes its lines through the attached switchboard, so the recorder has to be
  // routed before LoadAllScript runs.
  void SetUp() override { AttachedSwitchboard().Route(&trace_); }
  // The recorder is a member and dies with the fixture; the route must be taken back or the
  // switchboard would keep a pointer to a destroyed object.
  void TearDown() override { AttachedSwitchboard().Route(nullptr); }

  RecordingTrace trace_;
};

// The order is part of the contract: comparing the whole vector catches a table that is moved,
// left out or loaded twice. Success must also be silent.
TEST_F(LoadAllScriptTest, LoadsEveryTableInTheFixedOrder) {
  WatchedConfigManager manager;
  EXPECT_EQ(manager.LoadAllScript(), 1);
  EXPECT_EQ(manager.loaded, kLoadOrder);
  EXPECT_TRUE(trace_.lines.empty());
}

// Covers the first and last table and several between. The manager writes a line itself for
// EquipDiamond and for MSQuadrant; for the others listed it stops without one.
TEST_F(LoadAllScriptTest, StopsAtTheFirstFailingTableWithItsLine) {
  struct Case {
    ConfigTable failing;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {MapInfo, {}},    {Monster, {}},
      {ClanPosCfg, {}}, {EquipDiamond, {"新宝石系统 创建配置失败"}},
      {NewDemon, {}},   {MSQuadrant, {"m_ConfigMSQuadrant"}},
      {ServerDesc, {}}, {PetEquipCuiLianInfo, {}},
  };
  for (const Case& c : cases) {
    // The recorder is shared by the cases, so the line of EquipDiamond would otherwise turn up in
    // the check of a later case.
    trace_.lines.clear();
    WatchedConfigManager manager(c.failing);
    EXPECT_EQ(manager.LoadAllScript(), 0) << static_cast<int>(c.failing);
    // Calling back() on an empty vector is undefined, so the test has to end here if nothing was
    // loaded.
    ASSERT_FALSE(manager.loaded.empty());
    EXPECT_EQ(manager.loaded.back(), c.failing);
    // Takes as many expected tables as were really loaded. With Monster failing that is MapInfo,
    // CreatureNude, Monster; together with the check of the last entry this proves that nothing
    // ran after the failure.
    const std::vector<ConfigTable> prefix(kLoadOrder.begin(),
                                          kLoadOrder.begin() + manager.loaded.size());
    EXPECT_EQ(manager.loaded, prefix) << static_cast<int>(c.failing);
    EXPECT_EQ(trace_.lines, c.lines) << static_cast<int>(c.failing);
  }
}

// Before LoadAllScript every table is empty; the modules see that through the interface.
class ConfigManagerBeforeLoadingTest : public ::testing::Test {
 protected:
  // Constructed for each test and left unloaded; a call of LoadAllScript here would defeat the
  // tests built on this fixture.
  CConfigManager manager_;
  IConfigManager& config_ = manager_;
};

// Every byte of a record is zero.
template <typename Record>
bool IsZeroed(const Record* record) {
  // A null answer counts as a failure, since these queries promise a record that can be read.
  if (record == nullptr) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(record);
  // Looks at the raw bytes, so padding counts too: the default record has to be cleared as a
  // whole, not only field by field.
  return std::all_of(bytes, bytes + sizeof(Record), [](unsigned char b) { return b == 0; });
}

// These queries give a miss the same form as a hit. Callers may read the fields at once, but have
// to look at the contents to learn that nothing was found.
TEST_F(ConfigManagerBeforeLoadingTest, TheGoodsMonsterAndEffectLevelQueriesAnswerZeroedRecords) {
  EXPECT_TRUE(IsZeroed(config_.GetMonster(1)));
  EXPECT_TRUE(IsZeroed(config_.GetGoods(1)));
  EXPECT_TRUE(IsZeroed(config_.GetMedicament(1)));
  EXPECT_TRUE(IsZeroed(config_.GetEquipment(1, 0)));
  EXPECT_TRUE(IsZeroed(config_.GetWarrant(1)));
  EXPECT_TRUE(IsZeroed(config_.GetValuables(1)));
  EXPECT_TRUE(IsZeroed(config_.GetMSEffectLevel(1)));
}

// The opposite rule to the zeroed records: here a miss is null, and a caller has to test the
// pointer before using it.
TEST_F(ConfigManagerBeforeLoadingTest, RecordQueriesAnswerNull) {
  EXPECT_EQ(config_.FindMapInfo(1), nullptr);
  EXPECT_EQ(config_.GetSecret(1), nullptr);
  EXPECT_EQ(config_.GetHorse(0), nullptr);
  EXPECT_EQ(config_.GetSuitEquip(1), nullptr);
  // Index 6 is beyond the array. A gown index within it would answer a pointer to zeros even now,
  // as a later test shows.
  EXPECT_EQ(config_.GetCastellanGown(6, 1), nullptr);
  EXPECT_EQ(config_.GetWeaponSoulDev(1, 0), nullptr);
  EXPECT_EQ(config_.GetTrainAddProp(1, 1), nullptr);
  EXPECT_EQ(config_.GetPetBaseProp(1, 0), nullptr);
  EXPECT_EQ(config_.GetPetAddProp(1, 1), nullptr);
  EXPECT_EQ(config_.GetPetBasePropEx(), nullptr);
  // A blank pet in raw bytes; the calculation has no loaded pet record to work from and gives up
  // with null.
  const std::uint8_t pet[0x80] = {};
  EXPECT_EQ(config_.CalcPetProps(pet, nullptr, nullptr), nullptr);
  EXPECT_EQ(config_.GetPetTitle(1), nullptr);
  EXPECT_EQ(config_.GetAIPetSkill(1), nullptr);
  EXPECT_EQ(config_.GetMSUpgrade(0, 1, 1), nullptr);
  EXPECT_EQ(config_.FindWQTrade(1), nullptr);
  EXPECT_EQ(config_.GetWQTradeList(1), nullptr);
  // The sale groups are maps of records whose layout is not known here, which gtest cannot
  // print.
  EXPECT_TRUE(config_.GetWQTradeGroup(1) == nullptr);
  EXPECT_EQ(config_.GetQicheng(0), nullptr);
  EXPECT_EQ(config_.GetSaintWeaponSoulEType(1), nullptr);
  EXPECT_EQ(config_.GetSaintWeaponSoulEffect(1), nullptr);
  EXPECT_EQ(config_.FindMallSale(1, 1), nullptr);
  // Compared inside EXPECT_TRUE like the sale group above, so gtest has only a bool to print.
  EXPECT_TRUE(config_.GetMallSale(1, 1) == nullptr);
  EXPECT_EQ(config_.GetFragmentExchange(1), nullptr);
  EXPECT_EQ(config_.GetClanPosCfg(0, 0), nullptr);
  EXPECT_EQ(config_.FindEquipDiamond(0), nullptr);
  EXPECT_EQ(config_.GetEquipDiamond(1), nullptr);
  EXPECT_EQ(config_.GetNextEquipDiamond(1), nullptr);
  EXPECT_EQ(config_.GetServerDesc("server"), nullptr);
  EXPECT_EQ(config_.GetPetDirection(0), nullptr);
  EXPECT_EQ(config_.GetBaseInfo(0), nullptr);
  EXPECT_EQ(config_.FindNeiDanBase(1, 1, nullptr), nullptr);
  EXPECT_EQ(config_.GetNeiDanBase(1, 1, nullptr, 0), nullptr);
  EXPECT_EQ(config_.GetEquipmentZL(0, 0, 0), nullptr);
  EXPECT_EQ(config_.GetEquipmentZLSuite(0, 0), nullptr);
  EXPECT_EQ(config_.GetOccpPetBookInterval(1), nullptr);
  EXPECT_EQ(config_.GetPetEquipCuiLianInfo(1, 0), nullptr);
}

// For these queries 0 stands both for "not found" and for a real zero, so a caller learns from the
// answer alone only that there is nothing to apply.
TEST_F(ConfigManagerBeforeLoadingTest, ValueQueriesAnswerZero) {
  EXPECT_EQ(config_.GetMapInfoCount(), 0);
  EXPECT_EQ(config_.GetNudePartResId(0, 0, 1), 0);
  EXPECT_EQ(config_.GetNudePartShowResId(0, 0, 2), 0);
  EXPECT_EQ(config_.GetActorExp(1), 0);
  EXPECT_EQ(config_.GetActorHeadRes(1, 0), 0);
  EXPECT_EQ(config_.GetGoodsSound(1, 0), 0);
  EXPECT_EQ(config_.GetExpDegression(5, 0), 0.0f);
  EXPECT_EQ(config_.GetExpDegressionEx(5, 0), 0.0f);
  EXPECT_EQ(config_.GetPetPotentialAdd(0), 0);
  EXPECT_EQ(config_.GetPetGrowRate(0), 0);
  EXPECT_EQ(config_.GetPetCarryRate(6), 0);
  EXPECT_EQ(config_.GetHorseAvatar(1, 7), 0);
  EXPECT_EQ(config_.GetWQTradeListCount(), 0);
  EXPECT_EQ(config_.GetUpdateActorExp(1), 0);
  EXPECT_EQ(config_.GetSamsaraLightEffect(100, 1), 0);
  EXPECT_EQ(config_.GetMSQuadrantValue(1, 1), 0);
  EXPECT_EQ(config_.GetMSBaseProp(0, 1, 0, 1), 0);
  EXPECT_EQ(config_.GetMSSpecialSkillProp(1, 1, 1), 0);
  EXPECT_EQ(config_.GetPetOccpExp(1), 0);
  EXPECT_EQ(config_.GetEquipmentZLValue(2, 1), 0);

  int value = 42;
  EXPECT_EQ(config_.GetAvatarTransfer(1, 1, &value), 0);
  // A miss leaves the output alone. Starting from 42 instead of 0 makes an unwanted write visible.
  EXPECT_EQ(value, 42);
  std::uint16_t stone = 0;
  std::uint16_t level = 1;
  EXPECT_EQ(config_.GetMSEffectLevelStone(1, &stone, &level), 0);
  // Both output variables keep their starting values, which differ from each other, so neither was
  // cleared nor overwritten by the failed lookup.
  EXPECT_EQ(stone, 0);
  EXPECT_EQ(level, 1);
  int totals[44] = {};
  EXPECT_EQ(config_.CalcEquipProps(nullptr, totals, 0), 0);
  EXPECT_EQ(config_.IsInSkillArea(nullptr, 0), 0);
}

// Collects the queries whose empty answer is neither null nor a plain 0: -1, an empty string, a
// pointer to zeros, or outputs left as they were.
TEST_F(ConfigManagerBeforeLoadingTest, QueriesWithTheirOwnEmptyAnswers) {
  // -1 marks an unknown gem and so stays apart from any real level.
  EXPECT_EQ(config_.GetEquipDiamondMaxLevel(1), -1);
  const std::uint16_t stones[] = {301, 302};
  EXPECT_EQ(config_.CalcMSRevertGoodsNum(stones, 2), -1);  // the manager is not published
  ASSERT_NE(config_.GetMSQuadrantName(1), nullptr);
  // A missing name is an empty string, which can be passed on as text without a null check.
  EXPECT_STREQ(config_.GetMSQuadrantName(1), "");

  // The gowns are a fixed array: zero values until the file is read.
  const int* gown = config_.GetCastellanGown(0, 3);
  ASSERT_NE(gown, nullptr);
  EXPECT_EQ(std::vector<int>(gown, gown + 15), std::vector<int>(15, 0));

  int attack = 7;
  int hit = 7;
  // Occupation 6 lies outside 0 to 5, so nothing is written and the 7s remain.
  config_.GetFreeWeaponSound(6, &attack, &hit);
  EXPECT_EQ(attack, 7);
  EXPECT_EQ(hit, 7);
  // Occupation 5 is in range, and its entry exists before any load with zero sounds. The write
  // therefore happens and replaces the 7s.
  config_.GetFreeWeaponSound(5, &attack, &hit);
  EXPECT_EQ(attack, 0);
  EXPECT_EQ(hit, 0);

  std::vector<int> list;
  // The answer is the caller's own vector by reference, also when there is nothing to list.
  EXPECT_EQ(&config_.GetActorHeadResList(list, 1, 1), &list);
  EXPECT_TRUE(list.empty());
}

TEST_F(ConfigManagerBeforeLoadingTest, CopyMapInfosRunsOutAtOnce) {
  // An array that the empty table never writes to.
  alignas(std::max_align_t) std::byte storage[64];
  // The storage is aligned for any ordinary type, so the cast pointer is suitably aligned; no
  // record object is created in it.
  auto* records = reinterpret_cast<MapInfoRecord*>(storage);
  int count = 4;
  // The count carries the room in the array in and the number copied out: 4 becomes 0, and the
  // result 1 still reports a valid call.
  EXPECT_EQ(config_.CopyMapInfos(records, &count), 1);
  EXPECT_EQ(count, 0);
  // The count is now 0, left by the call above. An array with no room is refused, which ends a
  // loop that keeps asking with the same variable.
  EXPECT_EQ(config_.CopyMapInfos(records, &count), 0);
  count = 4;
  // A null array is refused as well, and the count keeps its 4 instead of being set to 0.
  EXPECT_EQ(config_.CopyMapInfos(nullptr, &count), 0);
  EXPECT_EQ(count, 4);
}

// The object behind the interface exists, so callers may use the pointer, but it finds no creature
// and its answers stay at 0 and null.
TEST_F(ConfigManagerBeforeLoadingTest, CreaturePropertiesAreNeverLoaded) {
  IConfigCreatureProp* creatures = config_.GetCreaturePropConfig();
  ASSERT_NE(creatures, nullptr);
  EXPECT_EQ(creatures->GetCreaturePropValue(1), 0);
  EXPECT_EQ(creatures->GetCreatureProp(1), nullptr);
}

TEST_F(ConfigManagerBeforeLoadingTest, GuardianQueriesGiveTheirFallbacks) {
  IConfigNewDemon* guardian = config_.GetNewDemonConfig();
  ASSERT_NE(guardian, nullptr);
  // Two calls give the same address: the manager hands out one object it keeps, not a new one for
  // each call.
  EXPECT_EQ(guardian, config_.GetNewDemonConfig());
  EXPECT_EQ(guardian->GetProperty(1), nullptr);
  EXPECT_EQ(guardian->GetSkill(1), nullptr);
  EXPECT_EQ(guardian->RandomSkill(2, 2500), nullptr);
  EXPECT_EQ(guardian->GetLevelInfo(1), nullptr);
  EXPECT_EQ(guardian->GetStarRingItem(1), nullptr);
  // With no weights to draw from, the random choice falls back to quality 1 instead of 0, both for
  // the letter in range and for letter 6.
  EXPECT_EQ(guardian->RandomLetterQuality(2, 1, 50), 1);
  EXPECT_EQ(guardian->RandomLetterQuality(6, 0, 50), 1);
  // 1 and 5 are the ends of the valid letters. They have a zero entry before loading, while 0 and
  // 6 just outside answer -1.
  for (const int letter : {1, 5}) {
    EXPECT_EQ(guardian->GetLetterCol2(letter), 0);
    EXPECT_EQ(guardian->GetLetterCol3(letter), 0);
    EXPECT_EQ(guardian->GetLetterCol14(letter), 0);
  }
  for (const int letter : {0, 6}) {
    EXPECT_EQ(guardian->GetLetterCol2(letter), -1);
    EXPECT_EQ(guardian->GetLetterCol3(letter), -1);
    EXPECT_EQ(guardian->GetLetterCol14(letter), -1);
  }
  EXPECT_EQ(guardian->ReservedLetterQuery(1), 0);
  EXPECT_EQ(guardian->ReservedStarRingQuery(1), 0);
  EXPECT_EQ(guardian->ReservedQuery(1), 0);
  EXPECT_EQ(guardian->GetQualityWeight(1, 1), 0);
  const int qualities[] = {2, 2};
  // Neither offered quality is 1, so the answer is the fallback and not one of the inputs. The
  // empty list with a null pointer ends the same way.
  EXPECT_EQ(guardian->RandomQuality(qualities, 2), 1);
  EXPECT_EQ(guardian->RandomQuality(nullptr, 0), 1);
  EXPECT_EQ(guardian->RandomQualitySkillId(3), 0);
}

// The names need no loaded table. Only 1 to 5 have one of their own; 0, 6, negatives and the
// extreme integers share the name for an unknown occupation, so no value reads outside the list.
TEST(ConfigManagerTest, NamesTheOccupations) {
  struct Case {
    int occupation;
    const char* name;
  };
  const Case cases[] = {
      {0, "未明确的"},       {1, "战士"},           {2, "法师"},     {3, "幻师"},
      {4, "暗巫"},           {5, "弓手"},           {6, "未明确的"}, {-1, "未明确的"},
      {INT_MAX, "未明确的"}, {INT_MIN, "未明确的"},
  };
  CConfigManager manager;
  for (const Case& c : cases) {
    EXPECT_STREQ(manager.GetOccupationName(c.occupation), c.name) << c.occupation;
  }
}

}  // namespace
}  // namespace velmora::test
