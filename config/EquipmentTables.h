#pragma once

#include <map>
#include <unordered_map>
#include <vector>

#include "config/TableRows.h"
#include "interfaces/ConfigManager.h"
#include "interfaces/Script.h"
#include "interfaces/config/EquipmentRecords.h"

// Suit sets and the effects of their pieces ("Data\\Scp\\SuitEquip.res").
class CConfigSuitEquip : public ReloadAsLoad {
 public:
  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  const SuitEquipRecord* GetSuitEquip(int suitId) const;

 private:
  int Parse(IResDocument* document);

  std::map<int, SuitEquipRecord> m_Suits;
};

// The values of trained items per level 1 to 10 ("data\\scp\\TrainAddProp.cse").
class CConfigTrainAddProp : public ReloadAsLoad {
 public:
  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  // Null when the id is absent or the level is not 1..10.
  const TrainAddPropLevel* GetTrainAddProp(int id, int level) const;

 private:
  int Parse(IScriptTable* table);

  std::map<int, TrainAddPropRecord> m_Items;
};

// Samsara light effects by threshold, highest first ("Data\\Scp\\SamsaraLightEffect.cse").
class CConfigSamsaraLightEffect : public ReloadAsLoad {
 public:
  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  // values[index - 1] of the first row whose threshold is not above the value; 0 when none
  // applies or the index is not 1..5.
  int GetSamsaraLightEffect(int value, int index) const;

 private:
  int Parse(IScriptTable* table);

  std::vector<SamsaraLightEffectRow> m_Rows;
};

// Weapon souls with their 60 levels and experience, and the saint weapon soul effect types and
// effects: three files that build one structure.
class CConfigWeaponSoul : public ReloadAsLoad {
 public:
  // Loads the souls, their experience and the effect types in this order, stopping at the
  // first file that fails; no trace line.
  int Create();

  // Parses the file the name names (ignoring case); 0 for any other name.
  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  // Null when the id is absent or the level is not 0..59.
  const WeaponSoulLevel* GetWeaponSoulDev(int id, int level) const;
  const SaintWeaponSoulEType* GetSaintWeaponSoulEType(int typeId) const;
  const SaintWeaponSoulEffect* GetSaintWeaponSoulEffect(int effectId) const;

 private:
  int Parse(IScriptTable* table, const char* fileName);
  int ParseSouls(IScriptTable* table);
  int ParseExperience(IScriptTable* table);
  int ParseEffectTypes(IScriptTable* table);

  std::map<int, WeaponSoulDevRecord> m_Souls;
  std::map<int, SaintWeaponSoulEType> m_EffectTypes;
  std::map<int, SaintWeaponSoulEffect> m_Effects;
};

// The gems of the new gem system by id, in series and levels.
class CConfigEquipDiamond : public ReloadAsLoad {
 public:
  virtual ~CConfigEquipDiamond() = default;

  // Loads the file GetFileName names; no trace line (the manager writes its own).
  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;
  virtual const char* GetFileName() const;

  // The first gem, in the map's order, whose col4 equals the value.
  const EquipDiamondRecord* FindEquipDiamond(int value) const;
  const EquipDiamondRecord* GetEquipDiamond(int id) const;
  // The gem of the same series one level higher.
  const EquipDiamondRecord* GetNextEquipDiamond(int id) const;
  // The highest level of the gem's series; -1 when the gem is absent.
  int GetEquipDiamondMaxLevel(int id) const;

 private:
  int Parse(IScriptTable* table);

  std::unordered_map<int, EquipDiamondRecord> m_Gems;
};
