#pragma once

#include <cstddef>
#include <cstdint>

// Records of the mount-stone and inner pill tables as the configuration manager hands them to
// the modules. The modules read them through the pointers the manager returns, so the layouts
// are fixed.

// One property entry of a mount-stone grade: a property code and three values.
struct MSPropEntry {
  std::int32_t code;
  std::int32_t first;
  std::int32_t second;  // what GetMSBaseProp answers
  std::int32_t third;
};
static_assert(sizeof(MSPropEntry) == 4 * 4);

// The base properties of one grade of a mount stone ("data\\scp\\MSBaseProp.cse").
struct MSGradeProp {
  std::int32_t id;
  std::int32_t grade;
  std::int32_t values[4];  // columns 4 to 7
  MSPropEntry list1[17];
  MSPropEntry list2[5];
  MSPropEntry list3[17];
};
static_assert(sizeof(MSGradeProp) == (6 + 4 * (17 + 5 + 17)) * 4);

// A mount stone of one kind and id: its grades 0 to 4.
struct MSBasePropRecord {
  MSGradeProp grades[5];
};

// One row of "Data\\scp\\MSEffectLevel.cse".
struct MSEffectLevelRecord {
  std::int32_t id;          // column 0
  char name[128];           // column 1
  std::int32_t stones[30];  // entry i from column 3i + 3
};
static_assert(sizeof(MSEffectLevelRecord) == 4 + 128 + 30 * 4);
static_assert(offsetof(MSEffectLevelRecord, stones) == 132);

// The upgrade values of one level of a mount stone ("Data\\scp\\MSUpgrade.cse"): the level,
// then columns 3 to 13.
using MSUpgradeLevel = std::int32_t[12];

// One row of "Data\\scp\\WorkSkillScp\\NeiDanBase.cse", packed: no gaps between fields.
#pragma pack(push, 1)
struct NeiDanBaseRecord {
  std::int32_t kind;         // column 0
  char name[17];             // column 1
  std::int32_t grade;        // column 2
  std::int32_t levelLimit;   // column 3
  std::int32_t values1[14];  // columns 4 to 17
  char text1[128];           // column 18
  std::int32_t values2[3];   // columns 19 to 21
  char text2[128];           // column 22
  std::int32_t values3[17];  // columns 23 to 39; values3[2] (column 25) is the lookup key
};
#pragma pack(pop)
static_assert(sizeof(NeiDanBaseRecord) == 421);
static_assert(offsetof(NeiDanBaseRecord, name) == 4);
static_assert(offsetof(NeiDanBaseRecord, grade) == 21);
static_assert(offsetof(NeiDanBaseRecord, levelLimit) == 25);
static_assert(offsetof(NeiDanBaseRecord, values1) == 29);
static_assert(offsetof(NeiDanBaseRecord, text1) == 85);
static_assert(offsetof(NeiDanBaseRecord, values2) == 213);
static_assert(offsetof(NeiDanBaseRecord, text2) == 225);
static_assert(offsetof(NeiDanBaseRecord, values3) == 353);
static_assert(offsetof(NeiDanBaseRecord, values3) + 2 * 4 == 361, "the lookup key");
