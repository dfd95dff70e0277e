#include "config/MountTables.h"

// No horses are read yet: every load succeeds and every query answers absent.

int CConfigHorse::Create() { return 1; }

const HorseRecord* CConfigHorse::GetHorse(int) const { return nullptr; }

int CConfigHorseAvatar::Create() { return 1; }

int CConfigHorseAvatar::GetHorseAvatar(int, int) const { return 0; }
