#pragma once

#include <cstdint>

#include "interfaces/ConfigManager.h"

// Pet base properties: per pet id, one entry for each mutation level 0 to 7.
class CConfigPetBaseProp {
 public:
  int Create();

  const PetBasePropEntry* GetPetBaseProp(int petId, int mutationLevel) const;
};

// The pet growth lists and the sixteen rates of the pet property calculation.
class CConfigPetBasePropEx {
 public:
  int Create();

  const PetBasePropExRates* GetPetBasePropEx() const;
  int GetPetPotentialAdd(int index) const;
  int GetPetGrowRate(int index) const;
  int GetPetCarryRate(int index) const;
};

// Pet titles by id.
class CConfigPetTitle {
 public:
  int Create();

  const PetTitleRecord* GetPetTitle(int titleId) const;
};

// Skills of AI-controlled pets by id.
class CConfigAIPetSkill {
 public:
  int Create();

  const AIPetSkillRecord* GetAIPetSkill(int skillId) const;
};

// Per map, the rectangles where pets may not attack and the skills they may not use.
class CConfigSkillAreaManage {
 public:
  int Create();

  int IsInSkillArea(IGameObject* object, int kind) const;
};

// Occupation pet book intervals by id.
class CConfigOccpPetBookInterval {
 public:
  int Create();

  const OccpPetBookIntervalRecord* GetOccpPetBookInterval(int id) const;
};

// Pet equipment tempering records, several per id in file order.
class CConfigPetEquipCuiLianInfo {
 public:
  int Create();

  const PetEquipCuiLianRecord* GetPetEquipCuiLianInfo(int id, int value) const;
};

// Special skills of mount stones by id and grade 1 to 7.
class CConfigMSSpecialSkillProp {
 public:
  int Create();

  std::uint16_t GetMSSpecialSkillProp(int id, int grade, int skillId) const;
};
