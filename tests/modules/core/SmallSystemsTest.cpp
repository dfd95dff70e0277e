// The one real operation of each small core stand-in.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

#include "interfaces/ColdTime.h"
#include "interfaces/EffectClient.h"
#include "interfaces/ItemFactory.h"
#include "interfaces/KeywordFilter.h"
#include "interfaces/MedicineClient.h"
#include "interfaces/PKClient.h"
#include "interfaces/ResourceManager.h"
#include "interfaces/SkillClient.h"
#include "interfaces/Sound.h"
#include "interfaces/StatusClient.h"
#include "interfaces/WorkSkillClient.h"
#include "tests/support/ModuleLibrary.h"
#include "tests/support/TestDirectory.h"

namespace velmora::test {
namespace {

// Releases a module's object at the end of the test, before its library is freed.
template <typename Interface>
struct Released {
  // Creation exports store straight into this member through its address; null means there is
  // nothing to release.
  Interface* object = nullptr;
  ~Released() {
    if (object != nullptr) object->Release();
  }
  // Does not check for null, so a test has to assert that the creation succeeded before using it.
  // Declare the holder after its ModuleLibrary: locals are destroyed in reverse order, so the
  // release comes first.
  Interface* operator->() const { return object; }
};

struct KeywordCase {
  std::string text;
  std::string filtered;
  // Counts words, not masked bytes: "shitshit" gives 2.
  int masked;
};

TEST(KeywordFilterTest, MasksWholeWordsOnCharacterBoundaries) {
  const ModuleLibrary module("KeywordFilter.dll");
  Released<IKeywordFilter> filter;
  ASSERT_NE(module.Export<CreateKeywordFilterFn>("CreateKeywordFilter")(&filter.object), 0);

  // Masking ignores case and puts one asterisk for each byte, so the text keeps its length: two
  // double-byte characters become four asterisks, and the four of the longer word become eight.
  const KeywordCase cases[] = {
      {"hello", "hello", 0},
      {"FuCk you", "**** you", 1},
      {"用外挂被封", "用****被封", 1},
      {"外挂程序!", "********!", 1},  // the longer word wins
      {"shitshit", "********", 2},
      // 0x81 0x73 is one character whose second byte is an 's': "hit" alone is no word.
      {"\x81shit", "\x81shit", 0},
      {"\x81\x40shit", "\x81\x40****", 1},
      {"", "", 0},
  };
  for (const KeywordCase& c : cases) {
    // Filter writes into the buffer it is given, so each case works on a copy and its original
    // text stays available for the message.
    std::string text = c.text;
    EXPECT_EQ(filter->Filter(text.data()), c.masked) << c.text;
    EXPECT_EQ(text, c.filtered);
  }
  EXPECT_EQ(filter->Filter(nullptr), 0);
}

TEST(ResourceManagerTest, AnswersWhetherAResourceIsOnDisk) {
  const TestDirectory directory(true);
  directory.Write("Data/Scp/Monster.cse", "id\n");
  const ModuleLibrary module("ResourceManager.dll");
  Released<IResMgr> resources;
  ASSERT_NE(module.Export<CreateResMgrFn>("CreateResMgr")(kResMgrVersion, nullptr,
                                                          &resources.object),
            0);
  // The file was written as Data/Scp/Monster.cse: neither the case nor the backslashes may matter.
  EXPECT_TRUE(resources->IsResourceLocal("data\\scp\\monster.cse"));
  // A directory counts as a resource too.
  EXPECT_TRUE(resources->IsResourceLocal("Data\\Scp"));
  EXPECT_FALSE(resources->IsResourceLocal("Data\\Scp\\Missing.cse"));
  EXPECT_FALSE(resources->IsResourceLocal(""));
  EXPECT_FALSE(resources->IsResourceLocal(nullptr));
}

TEST(ItemClassFactoryTest, WantsMultimediaUntilItsDirectoryExists) {
  const TestDirectory directory(true);
  const ModuleLibrary module("BasicSys.dll");
  Released<IItemClassFactory> factory;
  ASSERT_NE(module.Export<CreateItemClassFactoryFn>("CreateItemClassFactory")(
                kItemClassFactoryVersion, &factory.object, nullptr),
            0);
  EXPECT_TRUE(factory->CheckMultimedia());
  // A plain file of that name must not pass for the directory, so multimedia is still wanted.
  directory.Write("data/multimedia", "a file, not the directory");
  EXPECT_TRUE(factory->CheckMultimedia());
  // The file has to go first, since create_directory cannot make a directory where a file stands.
  // It creates only the last level; data is there already from the write above.
  std::filesystem::remove(directory / "data/multimedia");
  std::filesystem::create_directory(directory / "data/multimedia");
  EXPECT_FALSE(factory->CheckMultimedia());
}

// Each part loads a library, creates its object and checks what it remembers and what it refuses.
// The parts are independent, but all objects and libraries stay alive until the test ends.
TEST(SmallSystemsTest, KeepWhatTheyAreTold) {
  const ModuleLibrary skillModule("SkillClient.dll");
  Released<ISkillManager> skills;
  ASSERT_NE(skillModule.Export<CreateSkillManagerFn>("CreateSkillManager")(1, &skills.object,
                                                                           nullptr),
            0);
  EXPECT_TRUE(skills->LearnSkill(101, 3));
  // Level 0 is refused, and a skill that was never learnt reads as level 0.
  EXPECT_FALSE(skills->LearnSkill(102, 0));
  EXPECT_EQ(skills->GetSkillLevel(101), 3);
  EXPECT_EQ(skills->GetSkillLevel(102), 0);

  const ModuleLibrary soundModule("MMSystem.dll");
  Released<ISound> sound;
  ASSERT_TRUE(soundModule.Export<CreateSoundFn>("CreateSound")(nullptr, &sound.object, 16));
  // The volume is limited to 0 through 100 and the call returns the value that took effect: 150
  // becomes 100, -5 becomes 0.
  EXPECT_EQ(sound->SetVolume(150), 100);
  EXPECT_EQ(sound->SetVolume(-5), 0);
  EXPECT_EQ(sound->GetVolume(), 0);

  const ModuleLibrary pkModule("PKClient.dll");
  Released<IPKSystem> pk;
  ASSERT_NE(pkModule.Export<CreatePKSystemFn>("CreatePKSystem")(&pk.object, nullptr), 0);
  EXPECT_EQ(pk->GetPKMode(), pk_mode::Peace);
  EXPECT_TRUE(pk->SetPKMode(pk_mode::All));
  // A refused mode must leave the earlier one in place, as the next line checks.
  EXPECT_FALSE(pk->SetPKMode(4));
  EXPECT_EQ(pk->GetPKMode(), pk_mode::All);

  const ModuleLibrary statusModule("StatusClient.dll");
  Released<IStatusSys> status;
  ASSERT_NE(statusModule.Export<CreateStatusSysObjectFn>("CreateStatusSysObject")(
                &status.object, nullptr, 0),
            0);
  status->SetStatus(8, true);
  status->SetStatus(9, true);
  // Status 9 is set and cleared again while 8 stays on, so the two must be kept separately.
  status->SetStatus(9, false);
  EXPECT_TRUE(status->IsStatusActive(8));
  EXPECT_FALSE(status->IsStatusActive(9));

  const ModuleLibrary effectModule("EffectClient.dll");
  Released<IEffectFactory> effects;
  ASSERT_NE(effectModule.Export<CreateEffectFactoryFn>("CreateEffectFactory")(&effects.object,
                                                                              nullptr, 0),
            0);
  // Id 0 yields no effect.
  EXPECT_EQ(effects->CreateEffect(0), nullptr);
  IEffect* effect = effects->CreateEffect(31);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->GetEffectId(), 31);
  // The effect is an object of its own, released by hand before the factory and the library go at
  // the end of the test.
  effect->Release();

  const ModuleLibrary medicineModule("MedicineClient.dll");
  Released<IMedicineClient> medicine;
  ASSERT_NE(medicineModule.Export<CreateMedicineClientFn>("CreateMedicineClient")(
                2, nullptr, &medicine.object),
            0);
  // Valid slots run from 0 to kMedicineSlotCount - 1. Both neighbours of that range are refused,
  // and reading beyond it gives 0.
  EXPECT_TRUE(medicine->SetQuickSlot(kMedicineSlotCount - 1, 5001));
  EXPECT_FALSE(medicine->SetQuickSlot(kMedicineSlotCount, 5002));
  EXPECT_FALSE(medicine->SetQuickSlot(-1, 5003));
  EXPECT_EQ(medicine->GetQuickSlot(kMedicineSlotCount - 1), 5001);
  EXPECT_EQ(medicine->GetQuickSlot(kMedicineSlotCount), 0);

  const ModuleLibrary workSkillModule("WorkSkillClient.dll");
  Released<IWorkSkillSys> workSkills;
  ASSERT_NE(workSkillModule.Export<CreateWorkSkillSystemObjectFn>("CreateWorkSkillSystemObject")(
                &workSkills.object, nullptr, 0),
            0);
  // Returns the new total, or -1 for a negative amount.
  EXPECT_EQ(workSkills->AddExperience(2, 40), 40);
  EXPECT_EQ(workSkills->AddExperience(2, -1), -1);
  // The total stands at 40, so adding the largest int would overflow; it must stop at that largest
  // value instead.
  EXPECT_EQ(workSkills->AddExperience(2, std::numeric_limits<int>::max()),
            std::numeric_limits<int>::max());
  EXPECT_EQ(workSkills->GetExperience(3), 0);

  const ModuleLibrary coldTimeModule("ColdTime.dll");
  Released<IColdTimeSys> coldTime;
  ASSERT_NE(coldTimeModule.Export<CreateColdTimeSysObjectFn>("CreateColdTimeSysObject")(
                &coldTime.object, nullptr, nullptr, "data\\scp\\ColdTime.res", nullptr),
            0);
  coldTime->StartColdTime(1, 600000);
  coldTime->StartColdTime(2, 0);
  // Time passes between the start and this call, so the test accepts a range instead of the exact
  // 600000. A cold time started with 0 and one never started both read as 0.
  const std::uint32_t remaining = coldTime->GetRemainingColdTime(1);
  EXPECT_GT(remaining, 0u);
  EXPECT_LE(remaining, 600000u);
  EXPECT_EQ(coldTime->GetRemainingColdTime(2), 0u);
  EXPECT_EQ(coldTime->GetRemainingColdTime(3), 0u);
}

}  // namespace
}  // namespace velmora::test
