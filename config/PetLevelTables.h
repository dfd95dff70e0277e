#pragma once

#include "interfaces/ConfigManager.h"

// Pet level properties: per pet id, ten values for each level 1 to 130.
class CConfigPetAddProp {
 public:
  int Create();

  const int* GetPetAddProp(int level, int petId) const;
};

// Pet directions by id.
class CConfigPetDirection {
 public:
  int Create();

  const PetDirectionRecord* GetPetDirection(int id) const;
};

// Pet occupation experience per level.
class CConfigPetOccpExp {
 public:
  int Create();

  int GetPetOccpExp(int level) const;
};
