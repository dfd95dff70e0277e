#include "config/EquipmentTables.h"

// No equipment data is read yet: every load succeeds and every query answers absent.

int CConfigSuitEquip::Create() { return 1; }

const SuitEquipRecord* CConfigSuitEquip::GetSuitEquip(int) const { return nullptr; }

int CConfigTrainAddProp::Create() { return 1; }

const TrainAddPropLevel* CConfigTrainAddProp::GetTrainAddProp(int, int) const { return nullptr; }

int CConfigSamsaraLightEffect::Create() { return 1; }

int CConfigSamsaraLightEffect::GetSamsaraLightEffect(int, int) const { return 0; }

int CConfigWeaponSoul::Create() { return 1; }

const WeaponSoulLevel* CConfigWeaponSoul::GetWeaponSoulDev(int, int) const { return nullptr; }

const SaintWeaponSoulEType* CConfigWeaponSoul::GetSaintWeaponSoulEType(int) const {
  return nullptr;
}

const SaintWeaponSoulEffect* CConfigWeaponSoul::GetSaintWeaponSoulEffect(int) const {
  return nullptr;
}

int CConfigEquipDiamond::Create() { return 1; }

const EquipDiamondRecord* CConfigEquipDiamond::FindEquipDiamond(int) const { return nullptr; }

const EquipDiamondRecord* CConfigEquipDiamond::GetEquipDiamond(int) const { return nullptr; }

const EquipDiamondRecord* CConfigEquipDiamond::GetNextEquipDiamond(int) const { return nullptr; }

int CConfigEquipDiamond::GetEquipDiamondMaxLevel(int) const { return -1; }
