#pragma once

#include <cstddef>
#include <cstdint>

// Records of the goods tables as the configuration manager hands them to the modules. The
// modules read them through the pointers the manager returns, so the layouts are fixed.

// What every goods file fills, from the same columns.
struct GoodsRecord {
  std::int32_t id;             // column 0
  char name[32];               // column 1
  std::int32_t values[15];     // columns 2 to 16
  char description[256];       // column 17
  std::int32_t moreValues[9];  // columns 18 to 26
  std::int32_t extra;          // medicaments: column 32; 0 in the other kinds
};
static_assert(sizeof(GoodsRecord) == 392);
static_assert(offsetof(GoodsRecord, name) == 4);
static_assert(offsetof(GoodsRecord, values) == 36);
static_assert(offsetof(GoodsRecord, description) == 96);
static_assert(offsetof(GoodsRecord, moreValues) == 352);
static_assert(offsetof(GoodsRecord, extra) == 388);

// The goods classes of values[0] (column 2).
namespace goods_class {
inline constexpr std::int32_t Equipment = 1;
inline constexpr std::int32_t Medicament = 2;
inline constexpr std::int32_t Warrant = 3;
inline constexpr std::int32_t Valuables = 4;
}  // namespace goods_class

// values[6] (column 8): how many of the goods one pack holds.
inline constexpr int kGoodsStackLimitValue = 6;

// A row of "Data\\Scp\\Medicament.cse".
struct MedicamentRecord {
  GoodsRecord goods;
  std::int32_t medicamentValues[5];  // columns 27 to 31
};
static_assert(sizeof(MedicamentRecord) == 412);
static_assert(offsetof(MedicamentRecord, medicamentValues) == 392);

// A row of "Data\\Scp\\XiuyanDuties.cse".
struct XiuyanDutiesRecord {
  GoodsRecord goods;
  std::int32_t dutyValues[3];  // columns 27 to 29
  std::int32_t reserved[2];    // always 0
};
static_assert(sizeof(XiuyanDutiesRecord) == 412);
static_assert(offsetof(XiuyanDutiesRecord, dutyValues) == 392);

// One enhancement level of a row of "Data\\Scp\\Equipment.cse". Level 0 is the row as read;
// levels 1 to 9 grow the four (low, high) pairs of columns 35 to 42.
struct EquipmentRecord {
  static constexpr int kLevels = 10;

  GoodsRecord goods;                 // extra is 0
  std::int32_t equipValues[17];      // columns 27 to 43
  std::int32_t moreEquipValues[24];  // columns 46 to 69
  std::int32_t pairFirst[10];        // columns 44, 70, 72, ..., 86
  std::int32_t pairSecond[10];       // columns 45, 71, 73, ..., 87: pairFirst[i] goes with it
  std::int32_t lastValues[5];        // columns 88 to 92

  // equipValues index of a column from 27 to 43.
  static constexpr int EquipValue(int column) { return column - 27; }
};
static_assert(sizeof(EquipmentRecord) == 392 + (17 + 24 + 10 + 10 + 5) * 4);
static_assert(offsetof(EquipmentRecord, equipValues) == 392);
static_assert(offsetof(EquipmentRecord, moreEquipValues) == 460);
static_assert(offsetof(EquipmentRecord, pairFirst) == 556);
static_assert(offsetof(EquipmentRecord, pairSecond) == 596);
static_assert(offsetof(EquipmentRecord, lastValues) == 636);

// The first of the four (low, high) pairs that grow with the enhancement level: (35, 36),
// (37, 38), (39, 40), (41, 42).
inline constexpr int kEnhancedFirstColumn = 35;
inline constexpr int kEnhancedColumnCount = 8;
// lastValues index of column 91, the base of the refinement value.
inline constexpr int kRefinementBaseValue = 91 - 88;

// A row of "Data\\Scp\\GoodsSound.cse".
struct GoodsSoundRecord {
  std::int32_t id;        // column 1
  std::int32_t sound[7];  // columns 3 to 9
};
static_assert(sizeof(GoodsSoundRecord) == 32);
