#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Records of the equipment tables: suit sets, trained items, weapon souls and gems. Modules
// read them through the pointers the configuration manager returns, so the layouts are fixed.

// A suit set and the effects its pieces give when worn together.
struct SuitEquipRecord {
  static constexpr int kMaxPieces = 15;

  std::int32_t suitId;
  char name[32];
  std::int32_t maxPiece;  // at most 15
  // pieceEffects[j]: the twelve effect values of j worn pieces, j = 2..maxPiece; 0 and 1 stay 0.
  std::int32_t pieceEffects[16][12];
};
static_assert(offsetof(SuitEquipRecord, maxPiece) == 36);
static_assert(offsetof(SuitEquipRecord, pieceEffects) == 40);
static_assert(sizeof(SuitEquipRecord) == 40 + 16 * 12 * 4);

// The values of a trained item at one level.
struct TrainAddPropLevel {
  std::int32_t values[14];
  std::int32_t col1;  // the same in every level
  std::int32_t col2;  // the same in every level
  char name[32];
};
static_assert(offsetof(TrainAddPropLevel, col1) == 56);
static_assert(offsetof(TrainAddPropLevel, name) == 64);
static_assert(sizeof(TrainAddPropLevel) == 96);

// A trained item: levels 1..10; level 0 stays zero.
struct TrainAddPropRecord {
  static constexpr int kMaxLevel = 10;

  TrainAddPropLevel levels[kMaxLevel + 1];
};

// A row of the samsara light effects: the values for a light of at least the threshold.
struct SamsaraLightEffectRow {
  std::int32_t threshold;
  std::int32_t values[5];
};

// One level of a weapon soul.
struct WeaponSoulLevel {
  std::int32_t col2;  // the same in every level
  std::int32_t col3;  // the same in every level
  std::int32_t values[4];
  std::int32_t exp;  // the experience of the level; -1 until the experience file gives it
};
static_assert(sizeof(WeaponSoulLevel) == 7 * 4);

// A weapon soul with its 60 levels 0..59.
struct WeaponSoulDevRecord {
  static constexpr int kLevelCount = 60;

  std::int32_t id;
  WeaponSoulLevel levels[kLevelCount];
};
static_assert(sizeof(WeaponSoulDevRecord) == 4 + 60 * 28);

// A saint weapon soul effect type and its effects, in column order.
struct SaintWeaponSoulEType {
  std::int32_t typeId;
  std::int32_t count;
  std::vector<std::int32_t> effectIds;
};

// Where a saint weapon soul effect stands in its type.
struct SaintWeaponSoulEffect {
  std::int32_t typeId;
  std::int32_t position;  // 1-based place in the type's list
  std::int32_t count;     // the type's count
};
static_assert(sizeof(SaintWeaponSoulEffect) == 3 * 4);

// A gem of the new gem system.
struct EquipDiamondRecord {
  std::int32_t id;
  std::int32_t col4;
  std::int32_t values[12];  // columns 5..16
  std::uint8_t level;
  std::uint8_t series;
};
static_assert(offsetof(EquipDiamondRecord, values) == 8);
static_assert(offsetof(EquipDiamondRecord, level) == 56);
static_assert(offsetof(EquipDiamondRecord, series) == 57);
static_assert(sizeof(EquipDiamondRecord) == 60);
