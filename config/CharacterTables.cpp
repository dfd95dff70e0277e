#include "config/CharacterTables.h"

// No character data is read yet: every load succeeds and every query answers as an empty
// table does.

int CConfigActorExp::Create() { return 1; }

int CConfigActorExp::GetActorExp(int) const { return 0; }

int CConfigActorHeadRes::Create() { return 1; }

int CConfigActorHeadRes::GetActorHeadRes(int, int) const { return 0; }

std::vector<int>& CConfigActorHeadRes::GetActorHeadResList(std::vector<int>& list, int, int) const {
  return list;
}

int CConfigAvatarTransfer::Create() { return 1; }

int CConfigAvatarTransfer::GetAvatarTransfer(int, int, int*) const { return 0; }

int CConfigCastellanGown::Create() { return 1; }

const int* CConfigCastellanGown::GetCastellanGown(int first, int second) const {
  if (first < 0 || first >= kIndices || second < 0 || second >= kIndices) return nullptr;
  return m_gowns[first][second].data();
}

int CConfigCreatureNude::Create() { return 1; }

int CConfigCreatureNude::GetNudePartResId(int, int, int) const { return 0; }

int CConfigCreatureNude::GetNudePartShowResId(int, int, int) const { return 0; }

void CConfigCreatureNude::GetFreeWeaponSound(int occupation, int* attackSound,
                                             int* hitSound) const {
  if (occupation < 0 || occupation > 5) return;
  // No occupation has sounds before the file is read.
  *attackSound = 0;
  *hitSound = 0;
}

int CConfigMonster::Create() { return 1; }

// The zeroed default record arrives with the monster record's layout; until then null.
const MonsterRecord* CConfigMonster::GetMonster(int) const { return nullptr; }

int CConfigExpDegression::Create() { return 1; }

float CConfigExpDegression::GetExpDegression(int, int) const { return 0.0f; }

float CConfigExpDegression::GetExpDegressionEx(int, int) const { return 0.0f; }
