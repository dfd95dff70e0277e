#pragma once

#include <array>
#include <map>
#include <vector>

#include "config/KeyedRows.h"
#include "config/TableRows.h"
#include "interfaces/ConfigManager.h"
#include "interfaces/Script.h"

// Experience needed per actor level ("Data\\Scp\\actorexp.cse").
class CConfigActorExp final : public ReloadAsLoad {
 public:
  // Empties the table first, so that a failed load leaves it empty.
  int Create();
  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  // 0 for a level the file does not list.
  int GetActorExp(int level) const;

 private:
  KeyedRows<int> m_experience;
};

// Head resources, in file order ("Data\\Scp\\actorheadres.cse").
class CConfigActorHeadRes final : public ReloadAsLoad {
 public:
  int Create();
  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  // Resource 0 to 5 of the first record with the id; 0 when there is none.
  int GetActorHeadRes(int id, int which) const;
  // Fills the caller's list with the ids of the records with both keys, in file order.
  std::vector<int>& GetActorHeadResList(std::vector<int>& list, int key1, int key2) const;

 private:
  std::vector<ActorHeadResRecord> m_records;
};

// Avatar transfer values per id ("Data\\Scp\\avatartransfer.cse"); every row is data, the
// first one included.
class CConfigAvatarTransfer final : public ReloadAsLoad {
 public:
  // Empties the table first, so that a failed load leaves it empty.
  int Create();
  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  // For a listed id: *value gets column 8, and the result is value which (1 to 5), else 0.
  // 0 and *value untouched for an absent id.
  int GetAvatarTransfer(int id, int which, int* value) const;

 private:
  std::map<int, AvatarTransferRecord> m_records;
};

// The castellan gowns ("Data\\Scp\\CastellanGown.cse"): 15 values for each pair of indices 0
// to 5, read cell by cell; zero where the file gives none.
class CConfigCastellanGown final : public ReloadAsLoad {
 public:
  int Create();
  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  // The 15 values of [first][second], null outside 0 to 5.
  const int* GetCastellanGown(int first, int second) const;

 private:
  static constexpr int kIndices = 6;
  static constexpr int kValues = 15;
  using Gowns = std::array<std::array<std::array<int, kValues>, kIndices>, kIndices>;
  Gowns m_gowns{};
};

// Naked-body part resources and free-hand weapon sounds of the occupations 0 to 5
// ("Data\\Scp\\CreatureNude.res"). Every key of the file is required; a reload is refused.
class CConfigCreatureNude final : public IScriptSink {
 public:
  int Create();
  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;
  int OnScriptReload(IScriptTable* table, IResDocument* document, const char* fileName) override;

  // Sex 1 man, 2 woman; 0 outside occupations 0 to 5, parts 0 to 32 or those sexes.
  int GetNudePartResId(int occupation, int part, int sex) const;
  int GetNudePartShowResId(int occupation, int part, int sex) const;
  // Writes nothing for an occupation outside 0 to 5.
  void GetFreeWeaponSound(int occupation, int* attackSound, int* hitSound) const;

  static constexpr int kOccupations = 6;
  static constexpr int kParts = 33;

 private:
  struct Occupation {
    int parts[kParts][2];      // resource of each part: man, woman
    int showParts[kParts][2];  // show resource of each part: man, woman
    int attackSound;
    int hitSound;
  };
  using Occupations = std::array<Occupation, kOccupations>;

  static int PartValue(const Occupations& occupations, bool show, int occupation, int part,
                       int sex);

  Occupations m_occupations{};
};

// Monsters by id ("Data\\Scp\\monster.cse"); an absent id answers the zeroed default record.
// A reload is refused.
class CConfigMonster final : public IScriptSink {
 public:
  // Empties the table first, so that a failed load leaves it empty.
  int Create();
  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;
  int OnScriptReload(IScriptTable* table, IResDocument* document, const char* fileName) override;

  const MonsterRecord* GetMonster(int id) const;

 private:
  std::map<int, MonsterRecord> m_monsters;
  MonsterRecord m_default{};
};

// Experience reduction by level difference ("Data\\Scp\\ExpDegression.cse"): one factor for
// each difference -15 to 1 per row key. Keys 0 to 138 are the rows of GetExpDegression, keys
// 139 to 238 those of GetExpDegressionEx.
class CConfigExpDegression final : public ReloadAsLoad {
 public:
  // Empties the table first, so that a failed load leaves it empty.
  int Create();
  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  // 0.0 for a row outside 0 to 138 or not listed; a difference below -15 counts as -15, above
  // 1 as 1.
  float GetExpDegression(int row, int levelDifference) const;
  // The same for rows 0 to 99, kept under the keys 139 to 238.
  float GetExpDegressionEx(int row, int levelDifference) const;

 private:
  float Factor(int key, int levelDifference) const;

  std::map<int, ExpDegressionRecord> m_records;
};
