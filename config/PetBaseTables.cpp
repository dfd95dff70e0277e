#include "config/PetBaseTables.h"

// No pet base data is read yet: every load succeeds and every query answers absent.

int CConfigPetBaseProp::Create() { return 1; }

const PetBasePropEntry* CConfigPetBaseProp::GetPetBaseProp(int, int) const { return nullptr; }

int CConfigPetBasePropEx::Create() { return 1; }

// The rates block arrives with its layout; until then there is none to point at.
const PetBasePropExRates* CConfigPetBasePropEx::GetPetBasePropEx() const { return nullptr; }

int CConfigPetBasePropEx::GetPetPotentialAdd(int) const { return 0; }

int CConfigPetBasePropEx::GetPetGrowRate(int) const { return 0; }

int CConfigPetBasePropEx::GetPetCarryRate(int) const { return 0; }

int CConfigPetTitle::Create() { return 1; }

const PetTitleRecord* CConfigPetTitle::GetPetTitle(int) const { return nullptr; }

int CConfigAIPetSkill::Create() { return 1; }

const AIPetSkillRecord* CConfigAIPetSkill::GetAIPetSkill(int) const { return nullptr; }

int CConfigSkillAreaManage::Create() { return 1; }

int CConfigSkillAreaManage::IsInSkillArea(IGameObject*, int) const { return 0; }

int CConfigOccpPetBookInterval::Create() { return 1; }

const OccpPetBookIntervalRecord* CConfigOccpPetBookInterval::GetOccpPetBookInterval(int) const {
  return nullptr;
}

int CConfigPetEquipCuiLianInfo::Create() { return 1; }

const PetEquipCuiLianRecord* CConfigPetEquipCuiLianInfo::GetPetEquipCuiLianInfo(int, int) const {
  return nullptr;
}

int CConfigMSSpecialSkillProp::Create() { return 1; }

std::uint16_t CConfigMSSpecialSkillProp::GetMSSpecialSkillProp(int, int, int) const { return 0; }
