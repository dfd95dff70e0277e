#pragma once

#include "interfaces/ConfigManager.h"

// Horses by id.
class CConfigHorse {
 public:
  int Create();

  const HorseRecord* GetHorse(int id) const;
};

// The avatar a horse shows for a key.
class CConfigHorseAvatar {
 public:
  int Create();

  int GetHorseAvatar(int id, int key) const;
};
