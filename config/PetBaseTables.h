#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "config/TableRows.h"
#include "interfaces/ConfigManager.h"
#include "interfaces/Script.h"
#include "interfaces/config/PetRecords.h"

// Pet base properties: per pet id, one entry for each mutation level 0 to 7.
class CConfigPetBaseProp final : public ReloadAsLoad {
 public:
  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  const PetBasePropEntry* GetPetBaseProp(int petId, int mutationLevel) const;

 private:
  using Record = std::array<PetBasePropEntry, 8>;

  int Parse(IScriptTable* table);

  std::map<int, Record> m_records;
};

// The pet growth lists and the sixteen rates of the pet property calculation.
class CConfigPetBasePropEx final : public ReloadAsLoad {
 public:
  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  // Null until the file has been read once.
  const PetBasePropExRates* GetPetBasePropEx() const;
  int GetPetPotentialAdd(int index) const;
  int GetPetGrowRate(int index) const;
  int GetPetCarryRate(int index) const;

 private:
  int Parse(IResDocument* document);

  PetBasePropExValues m_values{};
  bool m_read = false;
};

// Pet titles by id.
class CConfigPetTitle final : public ReloadAsLoad {
 public:
  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  const PetTitleRecord* GetPetTitle(int titleId) const;

 private:
  int Parse(IScriptTable* table);

  std::map<int, PetTitleRecord> m_titles;
};

// Skills of AI-controlled pets by id. A reload is refused: the skills stay as first read.
class CConfigAIPetSkill : public IScriptSink {
 public:
  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;
  int OnScriptReload(IScriptTable* table, IResDocument* document, const char* fileName) override;
  virtual ~CConfigAIPetSkill() = default;
  virtual const AIPetSkillRecord* GetAIPetSkill(int skillId) const;

 private:
  std::map<int, AIPetSkillRecord> m_skills;
};

// A rectangle of map pixels: left <= x < right, top <= y < bottom.
struct SkillRect {
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
};

// What pets may not do on one map.
struct SkillArea {
  std::vector<SkillRect> forbidPetAttackRects;
  std::vector<SkillRect> secondRects;  // asked for by kind 1; the file format has none
  std::int32_t forbiddenPetSkills[64] = {};
};

// Per map, the rectangles where pets may not attack and the skills they may not use.
class CConfigSkillAreaManage final : public ReloadAsLoad {
 public:
  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  // 1 when the object stands in a rectangle of the kind (0 or 1) on its map.
  int IsInSkillArea(IGameObject* object, int kind) const;

 private:
  int Parse(IResDocument* document);

  std::map<int, SkillArea> m_areas;
};

// Occupation pet book intervals by id.
class CConfigOccpPetBookInterval : public ReloadAsLoad {
 public:
  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;
  virtual ~CConfigOccpPetBookInterval() = default;
  virtual const char* GetFileName() const;

  const OccpPetBookIntervalRecord* GetOccpPetBookInterval(int id) const;

 private:
  int Parse(IScriptTable* table);

  std::map<int, OccpPetBookIntervalRecord> m_records;
};

// Pet equipment tempering records, several per id in file order.
class CConfigPetEquipCuiLianInfo final : public ReloadAsLoad {
 public:
  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  // The first record of the id whose col5 lies in the same hundred as the value.
  const PetEquipCuiLianRecord* GetPetEquipCuiLianInfo(int id, int value) const;

 private:
  int Parse(IScriptTable* table);

  std::multimap<int, PetEquipCuiLianRecord> m_records;
};

// One special skill of a mount stone.
struct MSSpecialSkillEntry {
  std::uint16_t skillId;
  std::int32_t value4;
  std::uint16_t value5;
  std::uint16_t value6;
};

// Special skills of mount stones by id and grade 1 to 7.
class CConfigMSSpecialSkillProp final : public ReloadAsLoad {
 public:
  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  // value6 of the grade's first entry for the skill (low 16 bits), or 0.
  std::uint16_t GetMSSpecialSkillProp(int id, int grade, int skillId) const;

 private:
  // One list per grade 1 to 7; every row puts its entries into all seven.
  using Record = std::array<std::vector<MSSpecialSkillEntry>, 7>;

  int Parse(IScriptTable* table);

  std::map<int, Record> m_records;
};
