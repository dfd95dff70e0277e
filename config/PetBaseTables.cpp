/*
 * Loads pet and mount-stone configuration from row tables and resource trees and answers lookups
 * by id, in places narrowed by a level, grade, value or position. Create hands the object to
 * LoadTableFile, and the content comes back through OnScriptLoad, which mostly passes it on to
 * Parse. Create clears nothing, so a load that fails before parsing leaves the earlier contents in
 * use. Most tables are refilled from empty, while the pet property rates and the AI pet skills are
 * written over what they held. Record pointers lead into these stores, so look them up again after
 * a load.
 */
#include "config/PetBaseTables.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "config/ConfigManager.h"
#include "config/ScriptCell.h"
#include "config/TableProblem.h"

namespace {

constexpr const char* kPetBasePropFile = "data\\scp\\PetBaseProp.cse";
constexpr const char* kPetBasePropExFile = "data\\scp\\PetBasePropEx.res";
constexpr const char* kPetTitleFile = "data\\scp\\PetTitle.cse";
constexpr const char* kAIPetSkillFile = "Data\\scp\\AIPetSkill.res";
constexpr const char* kSkillAreaManageFile = "Data\\scp\\SkillAreaManage.res";
constexpr const char* kOccpPetBookIntervalFile = "data\\scp\\WorkSkillScp\\OccpPetBookInterval.cse";
constexpr const char* kPetEquipCuiLianInfoFile = "data\\scp\\workskillscp\\PetEquipCuiLianInfo.cse";
constexpr const char* kMSSpecialSkillPropFile = "data\\scp\\WorkSkillScp\\MSSpecialSkillProp.cse";

// Valid levels are 0 to 7. Parse and GetPetBaseProp both check against this before they index a
// pet's entries, so the number must not exceed the entries held per pet.
constexpr int kMutationLevels = 8;

// Changes A to Z alone and ignores the locale, so the bytes of Chinese text pass through
// unchanged.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The loop ends at the first difference or when either text ends. The last comparison is then true
// only if both ended together, so "rect" does not equal "rects". A null text equals nothing, not
// even an empty one.
bool SameIgnoringAsciiCase(const char* text, const char* expected) {
  if (text == nullptr) return false;
  for (; *text != '\0' && *expected != '\0'; ++text, ++expected) {
    if (AsciiLower(*text) != AsciiLower(*expected)) return false;
  }
  return *text == *expected;
}

// Keeps the low 16 bits and drops the rest: 65537 becomes 1 and -1 becomes 65535.
std::uint16_t Low16(int value) { return static_cast<std::uint16_t>(value); }

}  // namespace

// --- pet base properties ---

int CConfigPetBaseProp::Create() {
  return LoadTableFile(kPetBasePropFile, this, LoadFailure::Reported);
}

int CConfigPetBaseProp::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  return Parse(table);
}

int CConfigPetBaseProp::Parse(IScriptTable* table) {
  if (table == nullptr) return 0;
  m_records.clear();
  // Rows 0 and 1 are both headers.
  ForEachRow(table, 2, [this](const ColumnRow& row) {
    const int petId = row.Int(0);
    const int mutationLevel = row.Int(1);
    // The check must come before the level is used as an index. The return leaves just this row's
    // callback, so the rows after it are still read.
    if (mutationLevel < 0 || mutationLevel >= kMutationLevels) {
      ReportTableProblem(TableProblem::Warning(),
                         "CConfigPetBaseProp脚本配置超出变异等级最大限制。");
      return;
    }
    // The other levels keep what the pet's earlier rows gave them.
    PetBasePropEntry& entry = m_records.try_emplace(petId).first->second[mutationLevel];
    // Resets the slot first, so that a second row for the same pet and level replaces the first
    // one completely.
    entry = PetBasePropEntry{};
    entry.mutationLevel = mutationLevel;
    entry.petId = petId;
    row.CopyText(2, entry.name, sizeof entry.name);
    entry.col3 = row.Int(3);
    // These two groups follow each other in the row: columns 4 to 6, then columns 7 to 14.
    for (int i = 0; i < 3; ++i) entry.col4[i] = row.Int(4 + i);
    for (int i = 0; i < 8; ++i) entry.col7[i] = row.Int(7 + i);
  });
  return 1;
}

const PetBasePropEntry* CConfigPetBaseProp::GetPetBaseProp(int petId, int mutationLevel) const {
  if (mutationLevel < 0 || mutationLevel >= kMutationLevels) return nullptr;
  const auto found = m_records.find(petId);
  // A known pet whose level had no row gives a pointer to an unfilled entry, not null. Callers
  // that must tell the difference have to look at the entry's contents.
  return found != m_records.end() ? &found->second[mutationLevel] : nullptr;
}

// --- pet base property rates ---

int CConfigPetBasePropEx::Create() {
  return LoadTableFile(kPetBasePropExFile, this, LoadFailure::Reported);
}

int CConfigPetBasePropEx::OnScriptLoad(IScriptTable*, IResDocument* document, const char*) {
  return Parse(document);
}

int CConfigPetBasePropEx::Parse(IResDocument* document) {
  IResNode* root = document != nullptr ? document->GetRoot() : nullptr;
  if (root == nullptr) return 0;
  // Nothing is cleared: list entries that a shorter list lacks keep their earlier values.
  root->GetIntArray("PotentialAdd", m_values.potentialAdd, 5);
  root->GetIntArray("Grow_rate", m_values.growRate, 5);
  root->GetIntArray("Carry_rate", m_values.carryRate, 7);
  // Ties a key in the file to the field it fills and to its default, so a further rate needs just
  // one more line in kRates.
  struct Rate {
    const char* key;
    std::int32_t PetBasePropExRates::*field;
    int defaultValue;
  };
  static constexpr Rate kRates[] = {
      {"celerity_rateof_ps", &PetBasePropExRates::celerity_rateof_ps, 3},
      {"mental_rateof_ms", &PetBasePropExRates::mental_rateof_ms, 3},
      {"force_rateof_pa", &PetBasePropExRates::force_rateof_pa, 40},
      {"mental_rateof_ma", &PetBasePropExRates::mental_rateof_ma, 40},
      {"constit_rateof_pd", &PetBasePropExRates::constit_rateof_pd, 150},
      {"wisdom_rateof_md", &PetBasePropExRates::wisdom_rateof_md, 150},
      {"celerity_rateof_veracity", &PetBasePropExRates::celerity_rateof_veracity, 5},
      {"celerity_rateof_hedge", &PetBasePropExRates::celerity_rateof_hedge, 2},
      {"constit_rateof_hp", &PetBasePropExRates::constit_rateof_hp, 400},
      {"default_physics_suddenly", &PetBasePropExRates::default_physics_suddenly, 1},
      {"default_magic_suddenly", &PetBasePropExRates::default_magic_suddenly, 1},
      {"default_base_veracity", &PetBasePropExRates::default_base_veracity, 40},
      {"default_base_hedge", &PetBasePropExRates::default_base_hedge, 2},
      {"veracity_rate", &PetBasePropExRates::veracity_rate, 20},
      {"hedge_rate", &PetBasePropExRates::hedge_rate, 20},
      {"attack_rate", &PetBasePropExRates::attack_rate, 20},
  };
  for (const Rate& rate : kRates) {
    // The member pointer picks the field inside m_values.rates, and its address lets GetInt write
    // straight into it.
    root->GetInt(rate.key, &(m_values.rates.*rate.field), rate.defaultValue);
  }
  // Set once the lists and rates have been read. A later load that finds no root returns before
  // this point and leaves the flag and the values as they were.
  m_read = true;
  return 1;
}

const PetBasePropExRates* CConfigPetBasePropEx::GetPetBasePropEx() const {
  // Null means that no load has succeeded yet. The three list getters below make no such check and
  // answer from m_values at any time.
  return m_read ? &m_values.rates : nullptr;
}

int CConfigPetBasePropEx::GetPetPotentialAdd(int index) const {
  return index >= 0 && index < 5 ? m_values.potentialAdd[index] : 0;
}

int CConfigPetBasePropEx::GetPetGrowRate(int index) const {
  return index >= 0 && index < 5 ? m_values.growRate[index] : 0;
}

// This list has seven entries, the other two have five, so index 6 is valid here and gives 0
// there.
int CConfigPetBasePropEx::GetPetCarryRate(int index) const {
  return index >= 0 && index < 7 ? m_values.carryRate[index] : 0;
}

// --- pet titles ---

int CConfigPetTitle::Create() { return LoadTableFile(kPetTitleFile, this, LoadFailure::Reported); }

int CConfigPetTitle::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  return Parse(table);
}

int CConfigPetTitle::Parse(IScriptTable* table) {
  if (table == nullptr) return 0;
  m_titles.clear();
  ForEachRow(table, 1, [this](const ColumnRow& row) {
    PetTitleRecord record{};
    record.id = row.Int(0);
    // The field has room for twelve, but titles were always cut to nine characters.
    row.CopyText(1, record.title, 10);
    // When an id occurs twice, the title of the later row stays.
    m_titles[record.id] = record;
  });
  return 1;
}

const PetTitleRecord* CConfigPetTitle::GetPetTitle(int titleId) const {
  const auto found = m_titles.find(titleId);
  return found != m_titles.end() ? &found->second : nullptr;
}

// --- AI pet skills ---

int CConfigAIPetSkill::Create() {
  return LoadTableFile(kAIPetSkillFile, this, LoadFailure::Silent);
}

int CConfigAIPetSkill::OnScriptLoad(IScriptTable*, IResDocument* document, const char*) {
  IResNode* root = document != nullptr ? document->GetRoot() : nullptr;
  if (root == nullptr) {
    ReportTableProblem(TableProblem::Error(), "AI脚本装载失败...原因:没资源对象？...");
    return 0;
  }
  using Probabilities = std::int32_t[8];
  // Pointers to the seven numbered lists in key order: the entry at index 0 belongs to
  // "Probabilitys1" and the one at index 6 to "Probabilitys7". Reordering them would put the
  // numbers into the wrong lists.
  static constexpr Probabilities AIPetSkillRecord::*kFlaggedLists[] = {
      &AIPetSkillRecord::Probabilitys1, &AIPetSkillRecord::Probabilitys2,
      &AIPetSkillRecord::Probabilitys3, &AIPetSkillRecord::Probabilitys4,
      &AIPetSkillRecord::Probabilitys5, &AIPetSkillRecord::Probabilitys6,
      &AIPetSkillRecord::Probabilitys7,
  };
  // Skills are added to what an earlier load left.
  const int count = root->GetChildCount();
  for (int index = 0; index < count; ++index) {
    IResNode* node = root->GetChild(index);
    if (node == nullptr) continue;
    // Zeroed for each skill, so lists that are not read stay 0 and the name has its end mark.
    AIPetSkillRecord record{};
    node->GetInt("PetSkillID", &record.PetSkillID, 0);
    node->GetInt("SkillV2ID", &record.SkillV2ID, -1);
    if (const char* name = node->GetString("Name")) {
      // At most one byte less than the field is copied; memcpy writes no terminator, so the last
      // zero byte of the record must remain.
      const std::size_t length = std::min(std::strlen(name), sizeof record.Name - 1);
      std::memcpy(record.Name, name, length);
    }
    node->GetInt("SkillType", &record.SkillType, 0);
    node->GetInt("CommonColding", &record.CommonColding, 0);
    node->GetIntArray("Probabilitys", record.Probabilitys, 8);
    node->GetIntArray("Probabilitys_EX", record.Probabilitys_EX, 8);
    node->GetInt("ImgResID", &record.ImgResID, 0);
    node->GetInt("ProbabilityFlag", &record.ProbabilityFlag, 0);
    // The numbered lists are read for a flag of exactly 1; with another value they stay zero and
    // their keys are not looked up.
    if (record.ProbabilityFlag == 1) {
      for (std::size_t list = 0; list < std::size(kFlaggedLists); ++list) {
        const std::string key = "Probabilitys" + std::to_string(list + 1);
        node->GetIntArray(key.c_str(), record.*kFlaggedLists[list], 8);
      }
    }
    // Tested before the assignment below, which would make every id look present. A duplicate is
    // reported and then still replaces the earlier skill. Since the map is not cleared, ids from
    // an earlier load count as duplicates too.
    if (m_skills.contains(record.PetSkillID)) {
      ReportTableProblem(TableProblem::Warning().WithId(record.PetSkillID),
                         "AI宠物技能脚本...ID重复:%d...", record.PetSkillID);
    }
    m_skills[record.PetSkillID] = record;
  }
  return 1;
}

// A reload changes nothing and answers 0. Running the load again instead would report the ids
// already held as duplicates.
int CConfigAIPetSkill::OnScriptReload(IScriptTable*, IResDocument*, const char*) { return 0; }

const AIPetSkillRecord* CConfigAIPetSkill::GetAIPetSkill(int skillId) const {
  const auto found = m_skills.find(skillId);
  return found != m_skills.end() ? &found->second : nullptr;
}

// --- skill areas ---

int CConfigSkillAreaManage::Create() {
  return LoadTableFile(kSkillAreaManageFile, this, LoadFailure::Silent);
}

int CConfigSkillAreaManage::OnScriptLoad(IScriptTable*, IResDocument* document, const char*) {
  return Parse(document);
}

int CConfigSkillAreaManage::Parse(IResDocument* document) {
  IResNode* root = document != nullptr ? document->GetRoot() : nullptr;
  if (root == nullptr) return 0;
  m_areas.clear();
  // An area without "MapID" keeps the map id of the area before it.
  int mapId = 0;
  const int areaCount = root->GetChildCount();
  for (int areaIndex = 0; areaIndex < areaCount; ++areaIndex) {
    IResNode* areaNode = root->GetChild(areaIndex);
    if (areaNode == nullptr) continue;
    SkillArea area;
    // One value fits: a longer list must not write past it.
    areaNode->GetIntArray("MapID", &mapId, 1);
    const int ruleCount = areaNode->GetChildCount();
    for (int ruleIndex = 0; ruleIndex < ruleCount; ++ruleIndex) {
      IResNode* rule = areaNode->GetChild(ruleIndex);
      if (rule == nullptr) continue;
      const char* tag = rule->GetTag();
      if (SameIgnoringAsciiCase(tag, "ForbidPetAttack")) {
        // Starts as zeros, so a number the call does not write is 0. The rectangle is added only
        // when the call reports success.
        std::int32_t values[4] = {};
        if (rule->GetIntArray("rect", values, 4)) {
          area.forbidPetAttackRects.push_back({values[0], values[1], values[2], values[3]});
        }
      } else if (SameIgnoringAsciiCase(tag, "ForbidPetSkill")) {
        // The array must hold 64 numbers, the most this call is told it may write.
        rule->GetIntArray("skills", area.forbiddenPetSkills, 64);
      }
    }
    // A map has one area: a later area with the same map id replaces the earlier one, rectangles
    // included. Moving from area is fine because the next pass builds a new one.
    m_areas[mapId] = std::move(area);
  }
  return 1;
}

int CConfigSkillAreaManage::IsInSkillArea(IGameObject* object, int kind) const {
  // Any other kind, or no object, counts as outside, and so does a map without an area.
  if ((kind != 0 && kind != 1) || object == nullptr) return 0;
  const auto found = m_areas.find(object->GetMapID());
  if (found == m_areas.end()) return 0;
  ObjectPosition scratch{};
  // The coordinates are read through the returned pointer and not from scratch, so they are right
  // whether or not the call uses the storage offered.
  const ObjectPosition* position = object->GetPosition(&scratch);
  if (position == nullptr) return 0;
  const std::int32_t x = position->x;
  const std::int32_t y = position->y;
  const std::vector<SkillRect>& rects =
      kind == 0 ? found->second.forbidPetAttackRects : found->second.secondRects;
  const bool inside = std::any_of(rects.begin(), rects.end(), [x, y](const SkillRect& rect) {
    // The left and top edges belong to the rectangle, the right and bottom ones do not. With left
    // 10 and right 20, x from 10 to 19 is inside, and a neighbour starting at 20 does not overlap.
    // Equal left and right contain nothing.
    return rect.left <= x && x < rect.right && rect.top <= y && y < rect.bottom;
  });
  return inside ? 1 : 0;
}

// --- occupation pet book intervals ---

int CConfigOccpPetBookInterval::Create() {
  return LoadTableFile(GetFileName(), this, LoadFailure::Silent);
}

const char* CConfigOccpPetBookInterval::GetFileName() const { return kOccpPetBookIntervalFile; }

int CConfigOccpPetBookInterval::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  return Parse(table);
}

int CConfigOccpPetBookInterval::Parse(IScriptTable* table) {
  if (table == nullptr) return 0;
  m_records.clear();
  ForEachRow(table, 1, [this](const ColumnRow& row) {
    OccpPetBookIntervalRecord record{};
    record.id = row.Int(0);
    // Four groups of six columns are filled side by side: i = 0 reads columns 1, 7, 13 and 19, and
    // i = 5 reads 6, 12, 18 and 24.
    for (int i = 0; i < 6; ++i) {
      record.col1[i] = row.Int(1 + i);
      record.col7[i] = row.Int(7 + i);
      record.col13[i] = row.Int(13 + i);
      record.col19[i] = row.Int(19 + i);
    }
    m_records[record.id] = record;
  });
  return 1;
}

const OccpPetBookIntervalRecord* CConfigOccpPetBookInterval::GetOccpPetBookInterval(int id) const {
  const auto found = m_records.find(id);
  return found != m_records.end() ? &found->second : nullptr;
}

// --- pet equipment tempering ---

int CConfigPetEquipCuiLianInfo::Create() {
  return LoadTableFile(kPetEquipCuiLianInfoFile, this, LoadFailure::Silent);
}

int CConfigPetEquipCuiLianInfo::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  return Parse(table);
}

int CConfigPetEquipCuiLianInfo::Parse(IScriptTable* table) {
  if (table == nullptr) return 0;
  // Happens before the row count is judged at the end, so a table without rows is refused and also
  // leaves no records behind.
  m_records.clear();
  // Every row is a record, the header row too (its id reads as 0 unless it holds a number).
  ForEachRow(table, 0, [this](const ColumnRow& row) {
    PetEquipCuiLianRecord record{};
    record.id = row.Int(0);
    row.FillText(1, record.name, sizeof record.name);
    record.col2 = row.Int(2);
    record.col3 = row.Int(3);
    record.col4 = row.Int(4);
    record.col5 = row.Int(5);
    record.col6 = row.Int(6);
    // The three lists of twenty take columns 7 to 26, 27 to 46 and 47 to 66.
    for (int i = 0; i < 20; ++i) {
      record.col7[i] = row.Int(7 + i);
      record.col27[i] = row.Int(27 + i);
      record.col47[i] = row.Int(47 + i);
    }
    m_records.emplace(record.id, record);
  });
  // A file without a single row is refused.
  return table->GetCount() > 0 ? 1 : 0;
}

const PetEquipCuiLianRecord* CConfigPetEquipCuiLianInfo::GetPetEquipCuiLianInfo(int id,
                                                                                int value) const {
  const auto [first, last] = m_records.equal_range(id);
  for (auto it = first; it != last; ++it) {
    // Integer division compares hundreds: a value of 250 matches a col5 from 200 to 299, and the
    // first such record under the id is taken. Division truncates toward zero, so -99 to 99 all
    // fall into one group.
    if (it->second.col5 / 100 == value / 100) return &it->second;
  }
  return nullptr;
}

// --- mount-stone special skills ---

int CConfigMSSpecialSkillProp::Create() {
  return LoadTableFile(kMSSpecialSkillPropFile, this, LoadFailure::Silent);
}

int CConfigMSSpecialSkillProp::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  return Parse(table);
}

int CConfigMSSpecialSkillProp::Parse(IScriptTable* table) {
  if (table == nullptr) return 0;
  m_records.clear();
  // Every row from row 0; the header's id reads as 0 and is passed over like any id 0.
  ForEachRow(table, 0, [this](const ColumnRow& row) {
    const int id = row.Int(0);
    if (id == 0) return;
    Record record;
    // 27 groups of five columns from column 2; the second column of a group is not read.
    for (int group = 0; group < 27; ++group) {
      // Group 0 starts at column 2 and group 26 at column 132, so the last column read is 136.
      const int first = 5 * group + 2;
      const std::uint16_t skillId = Low16(row.Int(first));
      // An empty group is skipped without ending the row, so groups after a gap still count. The
      // test sees the shortened id, so 65536 is also taken as 0.
      if (skillId == 0) continue;
      const MSSpecialSkillEntry entry{skillId, row.Int(first + 2), Low16(row.Int(first + 3)),
                                      Low16(row.Int(first + 4))};
      // The same entry goes into the list of each grade, so the lists of one record have equal
      // contents in the same order.
      for (auto& grade : record) grade.push_back(entry);
    }
    // A later row with the same id replaces the whole record and does not add to its lists.
    m_records[id] = std::move(record);
  });
  return 1;
}

std::uint16_t CConfigMSSpecialSkillProp::GetMSSpecialSkillProp(int id, int grade,
                                                               int skillId) const {
  // Grades count from 1 and the lists from 0, so grade 7 reads list 6. This check keeps the index
  // below within those bounds.
  if (grade < 1 || grade > 7) return 0;
  const auto found = m_records.find(id);
  if (found == m_records.end()) return 0;
  // Shortened in the same way as the stored ids, so that both sides compare alike. A wanted id of
  // 0 finds nothing, because Parse stores no entry with skill 0.
  const std::uint16_t wanted = Low16(skillId);
  for (const MSSpecialSkillEntry& entry : found->second[grade - 1]) {
    // The first entry with the skill answers, so a repeat in a later group of the row has no
    // effect here. A stored value of 0 looks the same as no entry.
    if (entry.skillId == wanted) return entry.value6;
  }
  return 0;
}
