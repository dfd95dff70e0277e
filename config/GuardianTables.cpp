#include "config/GuardianTables.h"

// No guardian data is read yet: every load succeeds, the lookups answer null and the draws
// and letter values answer as the empty tables do.

int ConfigureBase::Create(const char*) { return 1; }

const NewDemonLevelInfo* CConfigNewDemonInfo::GetLevelInfo(int) const { return nullptr; }

const NewDemonProperty* CConfigNewDemonPropertys::GetProperty(int) const { return nullptr; }

const NewDemonSkill* CConfigNewDemonSkills::GetSkill(int) const { return nullptr; }

const NewDemonStarRingItem* CConfigNewDemonStartEquipment::GetStarRingItem(int) const {
  return nullptr;
}

int CConfigNewDemon::Create() {
  const bool loaded = m_Info.Create("data\\scp\\NewDemonInfo.cse") &&
                      m_Letter.Create("data\\scp\\NewDemonLetter.cse") &&
                      m_Propertys.Create("data\\scp\\NewDemonPropertys.cse") &&
                      m_Skills.Create("data\\scp\\NewDemonSkills.cse") &&
                      m_StartEquipment.Create("data\\scp\\NewDemonStartEquipment.cse") &&
                      m_QuanlityInterval.Create("data\\scp\\NewDemonQuanlityInterval.cse") &&
                      m_QuanlitySkill.Create("data\\scp\\NewDemonQuanlitySkill.cse");
  return loaded ? 1 : 0;
}

const NewDemonProperty* CConfigNewDemon::GetProperty(int propertyId) {
  return m_Propertys.GetProperty(propertyId);
}

const NewDemonSkill* CConfigNewDemon::GetSkill(int skillId) { return m_Skills.GetSkill(skillId); }

// Without skills every quality's default skill is 0, which names no skill.
const NewDemonSkill* CConfigNewDemon::RandomSkill(int, int) { return nullptr; }

const NewDemonLevelInfo* CConfigNewDemon::GetLevelInfo(int level) {
  return m_Info.GetLevelInfo(level);
}

const NewDemonStarRingItem* CConfigNewDemon::GetStarRingItem(int itemId) {
  return m_StartEquipment.GetStarRingItem(itemId);
}

// With every weight 0 no running sum exceeds a roll: the fallback quality 1.
int CConfigNewDemon::RandomLetterQuality(int, int, int) { return 1; }

namespace {

// The value of a letter that no row has filled yet, or -1 for an id outside 1 to 5.
int UnreadLetterValue(int letterId) { return letterId >= 1 && letterId <= 5 ? 0 : -1; }

}  // namespace

int CConfigNewDemon::GetLetterCol2(int letterId) { return UnreadLetterValue(letterId); }

int CConfigNewDemon::GetLetterCol3(int letterId) { return UnreadLetterValue(letterId); }

int CConfigNewDemon::GetLetterCol14(int letterId) { return UnreadLetterValue(letterId); }

int CConfigNewDemon::ReservedLetterQuery(int) { return 0; }

int CConfigNewDemon::ReservedStarRingQuery(int) { return 0; }

int CConfigNewDemon::GetQualityWeight(int, int) { return 0; }

int CConfigNewDemon::RandomQuality(const int*, int) { return 1; }

int CConfigNewDemon::RandomQualitySkillId(int) { return 0; }

int CConfigNewDemon::ReservedQuery(int) { return 0; }
