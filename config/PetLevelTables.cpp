#include "config/PetLevelTables.h"

// No pet level data is read yet: every load succeeds and every query answers absent.

int CConfigPetAddProp::Create() { return 1; }

const int* CConfigPetAddProp::GetPetAddProp(int, int) const { return nullptr; }

int CConfigPetDirection::Create() { return 1; }

const PetDirectionRecord* CConfigPetDirection::GetPetDirection(int) const { return nullptr; }

int CConfigPetOccpExp::Create() { return 1; }

int CConfigPetOccpExp::GetPetOccpExp(int) const { return 0; }
