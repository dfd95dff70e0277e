#pragma once

#include <cstdint>

#include "interfaces/ConfigManager.h"

// Mount-stone base properties by kind 0 to 3, id and grade 0 to 4.
class CConfigMSBaseProp {
 public:
  int Create();

  int GetMSBaseProp(int kind, int id, int grade, int property) const;
};

// Mount-stone effect levels, and the level of each stone; an absent id answers the zeroed
// default record.
class CConfigMSEffectLevel {
 public:
  int Create();

  const MSEffectLevelRecord* GetMSEffectLevel(int id) const;
  int GetMSEffectLevelStone(int id, std::uint16_t* stone, std::uint16_t* level) const;
};

// The names and value rows of the eight quadrants.
class CConfigMSQuadrant {
 public:
  int Create();

  // Never null: an empty text for a quadrant outside 1 to 8.
  const char* GetMSQuadrantName(int quadrant) const;
  int GetMSQuadrantValue(int row, int quadrant) const;
};

// The goods returned when stones are reverted.
class CConfigMSRevertGoodsNum {
 public:
  int Create();

  int CalcMSRevertGoodsNum(const std::uint16_t* stones, int count) const;
};

// Mount-stone upgrade values by kind 0 to 3, id and level 1 to 50.
class CConfigMSUpgradeProp {
 public:
  int Create();

  const int* GetMSUpgrade(int kind, int level, int id) const;
};

// Inner pills by kind and grade.
class CConfigNeiDanBase {
 public:
  int Create();

  const NeiDanBaseRecord* FindNeiDanBase(int lookupKey, int level, NeiDanBaseRecord* record) const;
  const NeiDanBaseRecord* GetNeiDanBase(int kind, int grade, NeiDanBaseRecord* record) const;
};
