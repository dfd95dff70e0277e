#pragma once

#include "interfaces/ConfigManager.h"

// What the seven guardian tables share: the load of one script file.
class ConfigureBase {
 public:
  int Create(const char* scriptFileName);
};

// Guardian levels 0 to 14.
class CConfigNewDemonInfo : public ConfigureBase {
 public:
  const NewDemonLevelInfo* GetLevelInfo(int level) const;
};

// Guardian properties by id.
class CConfigNewDemonPropertys : public ConfigureBase {
 public:
  const NewDemonProperty* GetProperty(int propertyId) const;
};

// Guardian skills by id, with a weighted draw list and a default skill per quality 1 to 5.
class CConfigNewDemonSkills : public ConfigureBase {
 public:
  const NewDemonSkill* GetSkill(int skillId) const;
};

// Star-ring items by id.
class CConfigNewDemonStartEquipment : public ConfigureBase {
 public:
  const NewDemonStarRingItem* GetStarRingItem(int itemId) const;
};

// The five letters.
class CConfigNewDemonLetter : public ConfigureBase {};

// The 5 x 5 weights of the quality intervals.
class CConfigNewDemonQuanlityInterval : public ConfigureBase {};

// Weighted skill lists and a default skill per quality 1 to 5.
class CConfigNewDemonQuanlitySkill : public ConfigureBase {};

// The guardian configuration: the seven tables and the queries the modules read them by.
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
