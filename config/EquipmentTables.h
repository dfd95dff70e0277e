#pragma once

#include "interfaces/ConfigManager.h"

// Suit sets and the effects of their pieces.
class CConfigSuitEquip {
 public:
  int Create();

  const SuitEquipRecord* GetSuitEquip(int suitId) const;
};

// The values of trained items per level 1 to 10.
class CConfigTrainAddProp {
 public:
  int Create();

  const TrainAddPropLevel* GetTrainAddProp(int id, int level) const;
};

// Samsara light effects by threshold, highest first.
class CConfigSamsaraLightEffect {
 public:
  int Create();

  int GetSamsaraLightEffect(int value, int index) const;
};

// Weapon souls with their 60 levels, and the saint weapon soul effect types and effects.
class CConfigWeaponSoul {
 public:
  int Create();

  const WeaponSoulLevel* GetWeaponSoulDev(int id, int level) const;
  const SaintWeaponSoulEType* GetSaintWeaponSoulEType(int typeId) const;
  const SaintWeaponSoulEffect* GetSaintWeaponSoulEffect(int effectId) const;
};

// The gems of the new gem system by id, in series and levels.
class CConfigEquipDiamond {
 public:
  int Create();

  const EquipDiamondRecord* FindEquipDiamond(int value) const;
  const EquipDiamondRecord* GetEquipDiamond(int id) const;
  const EquipDiamondRecord* GetNextEquipDiamond(int id) const;
  int GetEquipDiamondMaxLevel(int id) const;
};
