#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "config/TableRows.h"
#include "interfaces/ConfigManager.h"
#include "interfaces/Script.h"

// Every mount-stone table accepts a reload and starts each load from an empty table.

// Mount-stone base properties by kind 0 to 3, id and grade 0 to 4 ("data\\scp\\MSBaseProp.cse");
// data from row 2.
class CConfigMSBaseProp final : public ReloadAsLoad {
 public:
  int Create();
  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  // The second value of the grade's first entry with the code, searched in list 1, list 3,
  // then list 2; 0 when there is none.
  int GetMSBaseProp(int kind, int id, int grade, int property) const;

  static constexpr int kKinds = 4;
  static constexpr int kGrades = 5;

 private:
  std::array<std::map<int, MSBasePropRecord>, kKinds> m_stones;
};

// Mount-stone effect levels by id ("Data\\scp\\MSEffectLevel.cse"), and the level of each
// stone, shared by all records; an absent id answers the zeroed default record.
class CConfigMSEffectLevel final : public ReloadAsLoad {
 public:
  int Create();
  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  // The record of the id's low 16 bits.
  const MSEffectLevelRecord* GetMSEffectLevel(int id) const;
  // With a stone and level 0: sets the stone's level. With a level 1 to 30 and stone 0: sets
  // the stone of that level of the record. 1 when it set one; 0 (nothing set) when the record
  // is absent, both or neither are given, or the level is above 30.
  int GetMSEffectLevelStone(int id, std::uint16_t* stone, std::uint16_t* level) const;

  static constexpr int kStones = 30;

 private:
  std::map<int, MSEffectLevelRecord> m_records;
  std::map<int, int> m_stoneLevels;
  MSEffectLevelRecord m_default{};
};

// The names and value rows of the eight quadrants ("Data\\scp\\MSQuadrant.cse"); every row is
// data and must name a quadrant 1 to 8.
class CConfigMSQuadrant final : public ReloadAsLoad {
 public:
  int Create();
  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  // Never null: an empty text for a quadrant outside 1 to 8.
  const char* GetMSQuadrantName(int quadrant) const;
  // Row 0 to 3 (row 0 is always zero) of quadrant 1 to 8, else 0.
  int GetMSQuadrantValue(int row, int quadrant) const;

  static constexpr int kQuadrants = 8;
  static constexpr int kRows = 4;

 private:
  struct Quadrants {
    std::array<std::string, kQuadrants + 1> names;                // index 0 unused
    std::array<std::array<int, kQuadrants + 1>, kRows> values{};  // [row][quadrant]
  };
  Quadrants m_quadrants;
};

// The goods returned when stones are reverted ("Data\\scp\\MSRevertGoodsNum.cse"); every row is
// data and names its map 0 to 2.
class CConfigMSRevertGoodsNum final : public ReloadAsLoad {
 public:
  int Create();
  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  // The base for the number of stones plus each stone's grade bonus raised by its level's
  // percentage; -1 without stones, before the manager is published or for a count with no
  // base, 0 for no stones.
  int CalcMSRevertGoodsNum(const std::uint16_t* stones, int count) const;

  static constexpr int kMaps = 3;

 private:
  // Map 0: base by stone count; map 1: bonus by stone grade; map 2: percentage by level.
  std::array<std::map<int, int>, kMaps> m_maps;
};

// Mount-stone upgrade values by kind 0 to 3, id and level 1 to 50 ("Data\\scp\\MSUpgrade.cse");
// data from row 1. Rows out of range are reported and skipped.
class CConfigMSUpgradeProp final : public ReloadAsLoad {
 public:
  int Create();
  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  // The 12 values of the level, null when the row of that level was not read.
  const int* GetMSUpgrade(int kind, int level, int id) const;

  static constexpr int kKinds = 4;
  static constexpr int kLevels = 50;
  static constexpr int kValues = 12;

 private:
  using Levels = std::array<std::array<int, kValues>, kLevels>;
  std::array<std::map<int, Levels>, kKinds> m_upgrades;
};

// Inner pills by kind and grade, and the kind of each lookup key
// ("Data\\scp\\WorkSkillScp\\NeiDanBase.cse"); every row is data and the file must have one.
class CConfigNeiDanBase final : public ReloadAsLoad {
 public:
  int Create();
  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  // The pill of the key's kind with the smallest grade whose level limit reaches the level,
  // also copied to *record; null when there is none or it is grade 0.
  const NeiDanBaseRecord* FindNeiDanBase(int lookupKey, int level, NeiDanBaseRecord* record) const;
  // The pill of the kind and grade, also copied to *record; null when absent.
  const NeiDanBaseRecord* GetNeiDanBase(int kind, int grade, NeiDanBaseRecord* record) const;

 private:
  struct Pills {
    std::map<int, std::map<int, NeiDanBaseRecord>> byKind;  // kind -> grade -> pill
    std::map<int, int> kindOfKey;                           // lookup key -> kind
  };
  Pills m_pills;
};
