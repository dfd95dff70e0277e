#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "config/TableRows.h"
#include "interfaces/ConfigManager.h"
#include "interfaces/Script.h"
#include "interfaces/config/GuardianRecords.h"

// The pseudo-random generator the guardian draws take their numbers from. It is the
// process's own generator unless a test puts a fixed one in its place.
class IGuardianRandom {
 public:
  virtual void Seed(std::uint32_t seed) = 0;
  // The next value, uniformly distributed over 0..32767.
  virtual int Next() = 0;

 protected:
  ~IGuardianRandom() = default;
};

// What the seven guardian tables share: the load of one script file, its three failure
// lines, and the draw of a number in a range.
class ConfigureBase : public ReloadAsLoad {
 public:
  ConfigureBase() = default;
  ConfigureBase(const ConfigureBase&) = delete;
  ConfigureBase& operator=(const ConfigureBase&) = delete;

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;
  virtual ~ConfigureBase() = default;
  // The table's own parse of its file; called for a load and for a reload alike.
  virtual int OnParse(IScriptTable* table, IResDocument* document, const char* fileName);

  // Loads the file into this table through the script component; non-zero on success.
  int Create(const char* scriptFileName);

  // lower + (a value 0..32767 scaled to upper - lower), so lower..upper-1 when upper is
  // above lower. Every 10001st call on one table reseeds the generator with the tick count.
  int RandomRange(int upper, int lower);

  // Puts a generator in place of the process's one; null takes the process's one back.
  static void SetRandomSource(IGuardianRandom* source);

 private:
  std::uint32_t m_randomCallCount = 0;
};

// Guardian levels 0 to 14.
class CConfigNewDemonInfo : public ConfigureBase {
 public:
  int OnParse(IScriptTable* table, IResDocument* document, const char* fileName) override;
  const NewDemonLevelInfo* GetLevelInfo(int level) const;

 private:
  std::unordered_map<int, NewDemonLevelInfo> m_levels;
};

// Guardian properties by id.
class CConfigNewDemonPropertys : public ConfigureBase {
 public:
  int OnParse(IScriptTable* table, IResDocument* document, const char* fileName) override;
  const NewDemonProperty* GetProperty(int propertyId) const;

 private:
  std::unordered_map<int, NewDemonProperty> m_properties;
};

// Guardian skills by id, with a weighted draw list and a default skill per quality 1 to 5.
class CConfigNewDemonSkills : public ConfigureBase {
 public:
  int OnParse(IScriptTable* table, IResDocument* document, const char* fileName) override;
  const NewDemonSkill* GetSkill(int skillId) const;
  // The quality (1..5) must be valid.
  const std::vector<SkillWeight>& GetSkillWeights(int quality) const;
  int GetDefaultSkillId(int quality) const;

 private:
  std::unordered_map<int, NewDemonSkill> m_skills;
  std::array<std::vector<SkillWeight>, 5> m_weights;
  std::array<int, 5> m_defaultSkillIds{};
};

// Star-ring items by id.
class CConfigNewDemonStartEquipment : public ConfigureBase {
 public:
  int OnParse(IScriptTable* table, IResDocument* document, const char* fileName) override;
  const NewDemonStarRingItem* GetStarRingItem(int itemId) const;

 private:
  std::unordered_map<int, NewDemonStarRingItem> m_items;
};

// The five letters, each in the slot of its id; a slot keeps its values until a row for its
// id is read again.
class CConfigNewDemonLetter : public ConfigureBase {
 public:
  CConfigNewDemonLetter();
  int OnParse(IScriptTable* table, IResDocument* document, const char* fileName) override;
  // Null when the id is not 1..5.
  const NewDemonLetterInfo* GetLetter(int letterId) const;

 private:
  std::array<NewDemonLetterInfo, 5> m_letters{};
};

// The 5 x 5 weights of the quality intervals: row quality by column quality.
class CConfigNewDemonQuanlityInterval : public ConfigureBase {
 public:
  int OnParse(IScriptTable* table, IResDocument* document, const char* fileName) override;
  // Both qualities (1..5) must be valid.
  int GetWeight(int rowQuality, int columnQuality) const;

 private:
  std::array<std::array<std::int32_t, 5>, 5> m_weights{};
};

// Weighted skill lists and a default skill per quality 1 to 5.
class CConfigNewDemonQuanlitySkill : public ConfigureBase {
 public:
  int OnParse(IScriptTable* table, IResDocument* document, const char* fileName) override;
  // The quality (1..5) must be valid.
  const std::vector<QualitySkillEntry>& GetEntries(int quality) const;
  int GetDefaultSkillId(int quality) const;

 private:
  std::array<std::vector<QualitySkillEntry>, 5> m_entries;
  std::array<int, 5> m_defaultSkillIds{};
};

// The guardian configuration: the seven tables and the queries the modules read them by.
// Each draw takes its numbers on the table it reads.
class CConfigNewDemon final : public IConfigNewDemon {
 public:
  CConfigNewDemon() = default;
  CConfigNewDemon(const CConfigNewDemon&) = delete;
  CConfigNewDemon& operator=(const CConfigNewDemon&) = delete;

  // Loads the seven tables in their fixed order; 0 at the first that fails.
  int Create();

  const NewDemonProperty* GetProperty(int propertyId) override;
  const NewDemonSkill* GetSkill(int skillId) override;
  const NewDemonSkill* RandomSkill(int quality, int roll) override;
  const NewDemonLevelInfo* GetLevelInfo(int level) override;
  const NewDemonStarRingItem* GetStarRingItem(int itemId) override;
  int RandomLetterQuality(int letterId, int useSecondWeights, int roll) override;
  int GetLetterCol2(int letterId) override;
  int GetLetterCol3(int letterId) override;
  int GetLetterCol14(int letterId) override;
  int ReservedLetterQuery(int value) override;
  int ReservedStarRingQuery(int value) override;
  int GetQualityWeight(int rowQuality, int columnQuality) override;
  int RandomQuality(const int* qualities, int count) override;
  int RandomQualitySkillId(int quality) override;
  int ReservedQuery(int value) override;

  virtual ~CConfigNewDemon() = default;

 private:
  CConfigNewDemonInfo m_Info;
  CConfigNewDemonPropertys m_Propertys;
  CConfigNewDemonSkills m_Skills;
  CConfigNewDemonStartEquipment m_StartEquipment;
  CConfigNewDemonLetter m_Letter;
  CConfigNewDemonQuanlityInterval m_QuanlityInterval;
  CConfigNewDemonQuanlitySkill m_QuanlitySkill;
};
