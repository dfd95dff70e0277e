#pragma once

#include <cstddef>
#include <cstdint>

// Records of the guardian ("守护神") tables as the modules read them through IConfigNewDemon.
// Field order and widths are the layout the modules rely on; two of the records are packed.
// Every integer is signed 32-bit. Texts end in a zero: names hold at most 31 characters
// (bytes) and descriptions 255, whatever room their field has.

// One guardian level, 0 to 14.
struct NewDemonLevelInfo {
  std::int32_t id;     // the level
  std::int32_t level;  // the level
  std::int32_t col2;
  std::int32_t col3;
  std::int32_t col4;
  std::int32_t col1;
  std::int32_t col5;
};
static_assert(sizeof(NewDemonLevelInfo) == 28);

#pragma pack(push, 1)

// One guardian property.
struct NewDemonProperty {
  std::int32_t id;
  std::int32_t col3;
  std::int32_t col4;
  char name[33];
  char description[257];
  std::int32_t col5IsNotOne;  // 0 when the file's column 5 holds 1, else 1
  std::int32_t col6;
  std::int32_t valueBounds[6];  // consecutive entries bound the property's value intervals
  std::int32_t col13[5];
  std::int32_t col18[5];
  std::int32_t col23[6];
};

// One guardian skill.
struct NewDemonSkill {
  std::int32_t id;
  std::int32_t quality;  // 1..5
  char name[33];
  char description[257];
  std::int32_t col4;
  std::int32_t col5;
  std::int32_t col6;
  std::int32_t col11[6];
  std::int32_t col22[6];  // element 0 is 0
  std::int32_t col7;
  std::int32_t col8;
  std::int32_t col9;
  std::int32_t col10;
  std::int32_t col17[5];
  std::int32_t col27;
  std::int32_t qualityWeights[5];  // element k: the weight in the draw list of quality k + 1
  std::int32_t col33[5];           // element 0 is 0
  std::int32_t col37[5];           // element 0 is 0
  std::int32_t col41;
  std::int32_t col42;
};

#pragma pack(pop)

static_assert(offsetof(NewDemonProperty, name) == 12);
static_assert(offsetof(NewDemonProperty, description) == 45);
static_assert(offsetof(NewDemonProperty, col5IsNotOne) == 302);
static_assert(offsetof(NewDemonProperty, valueBounds) == 310);
static_assert(offsetof(NewDemonProperty, col13) == 334);
static_assert(offsetof(NewDemonProperty, col18) == 354);
static_assert(offsetof(NewDemonProperty, col23) == 374);
static_assert(sizeof(NewDemonProperty) == 398);

static_assert(offsetof(NewDemonSkill, name) == 8);
static_assert(offsetof(NewDemonSkill, description) == 41);
static_assert(offsetof(NewDemonSkill, col4) == 298);
static_assert(offsetof(NewDemonSkill, col11) == 310);
static_assert(offsetof(NewDemonSkill, col22) == 334);
static_assert(offsetof(NewDemonSkill, col7) == 358);
static_assert(offsetof(NewDemonSkill, col17) == 374);
static_assert(offsetof(NewDemonSkill, col27) == 394);
static_assert(offsetof(NewDemonSkill, qualityWeights) == 398);
static_assert(offsetof(NewDemonSkill, col33) == 418);
static_assert(offsetof(NewDemonSkill, col37) == 438);
static_assert(offsetof(NewDemonSkill, col41) == 458);
static_assert(sizeof(NewDemonSkill) == 466);

// One star-ring item ("星环物品").
struct NewDemonStarRingItem {
  std::int32_t id;
  std::int32_t quality;  // 1..5
  std::int32_t col2;
  std::int32_t col3;
  std::int32_t pairFirst[5];
  std::int32_t pairSecond[5];
  std::int32_t reserved[5];  // always 0
  char name[32];
  char description[256];
};
static_assert(offsetof(NewDemonStarRingItem, pairFirst) == 16);
static_assert(offsetof(NewDemonStarRingItem, reserved) == 56);
static_assert(offsetof(NewDemonStarRingItem, name) == 76);
static_assert(offsetof(NewDemonStarRingItem, description) == 108);
static_assert(sizeof(NewDemonStarRingItem) == 364);

// One letter ("书简"), 1 to 5; ordinary alignment.
struct NewDemonLetterInfo {
  std::int32_t id;  // the letter's slot number
  char name[33];
  std::int32_t col2;
  std::int32_t col3;
  std::int32_t weightsA[5];  // the quality weights of the first kind of draw
  std::int32_t weightsB[5];  // and of the second
  std::int32_t col14;
};
static_assert(offsetof(NewDemonLetterInfo, col2) == 40);
static_assert(offsetof(NewDemonLetterInfo, weightsA) == 48);
static_assert(offsetof(NewDemonLetterInfo, weightsB) == 68);
static_assert(offsetof(NewDemonLetterInfo, col14) == 88);
static_assert(sizeof(NewDemonLetterInfo) == 92);

// An entry of a guardian skill draw list.
struct SkillWeight {
  std::int32_t skillId;
  std::int32_t weight;
};
static_assert(sizeof(SkillWeight) == 8);

// An entry of a quality-skill draw list.
struct QualitySkillEntry {
  std::int32_t quality;
  std::int32_t skillId;
  std::int32_t weight;
};
static_assert(sizeof(QualitySkillEntry) == 12);
