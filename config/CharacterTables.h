#pragma once

#include <array>
#include <vector>

#include "interfaces/ConfigManager.h"

// Experience needed per actor level.
class CConfigActorExp {
 public:
  int Create();

  int GetActorExp(int level) const;
};

// Head resources, in file order.
class CConfigActorHeadRes {
 public:
  int Create();

  int GetActorHeadRes(int id, int which) const;
  std::vector<int>& GetActorHeadResList(std::vector<int>& list, int key1, int key2) const;
};

// Avatar transfer values per id.
class CConfigAvatarTransfer {
 public:
  int Create();

  int GetAvatarTransfer(int id, int which, int* value) const;
};

// The castellan gowns: 15 values for each pair of indices 0 to 5, zero where the file gives
// none.
class CConfigCastellanGown {
 public:
  int Create();

  const int* GetCastellanGown(int first, int second) const;

 private:
  static constexpr int kIndices = 6;
  static constexpr int kValues = 15;
  std::array<std::array<std::array<int, kValues>, kIndices>, kIndices> m_gowns{};
};

// Naked-body part resources and free-hand weapon sounds of the occupations 0 to 5.
class CConfigCreatureNude {
 public:
  int Create();

  int GetNudePartResId(int occupation, int part, int sex) const;
  int GetNudePartShowResId(int occupation, int part, int sex) const;
  void GetFreeWeaponSound(int occupation, int* attackSound, int* hitSound) const;
};

// Monsters; an absent id answers the zeroed default record.
class CConfigMonster {
 public:
  int Create();

  const MonsterRecord* GetMonster(int id) const;
};

// Experience reduction by level difference.
class CConfigExpDegression {
 public:
  int Create();

  float GetExpDegression(int row, int levelDifference) const;
  float GetExpDegressionEx(int row, int levelDifference) const;
};
