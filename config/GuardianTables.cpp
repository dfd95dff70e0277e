/*
 * Fills seven guardian tables from script files and answers lookups and weighted draws over them.
 * A load hands the table object to the script loader, and OnScriptLoad passes the rows on to that
 * table's OnParse, which copies columns into records. CConfigNewDemon owns the tables, answers bad
 * qualities with fallbacks and adds up weights until they pass a roll. The tables share one random
 * source, while each counts its own draws towards a reseed. Record pointers lead straight into the
 * tables, so those from the map-based ones end with the next parse.
 */
#include "config/GuardianTables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "config/ConfigManager.h"
#include "config/ScriptCell.h"
#include "config/TableProblem.h"
#include "config/TableRows.h"
#include "platform/Clock.h"

namespace {

// The header sizes the per-quality arrays with a literal 5, so the two have to change together.
constexpr int kQualityCount = 5;
constexpr int kMaxDemonLevel = 14;
// Matches the size of m_letters in the header; letter ids 1 to 5 map to slots 0 to 4.
constexpr int kLetterCount = 5;
// The generator's range is 0..32767, the draws' rolls are parts of 10000.
constexpr double kRandomSpan = 32768.0;
// RandomRange leaves the upper end out, so rolls run from 1 to 9999. A draw picks the first entry
// whose running sum exceeds the roll: with weights 3000 and 7000, rolls 1 to 2999 take the first
// and 3000 to 9999 the second.
constexpr int kRollUpper = 10000;
constexpr int kRollLower = 1;
constexpr std::uint32_t kCallsBeforeReseed = 10000;

bool IsQuality(int quality) { return quality >= 1 && quality <= kQualityCount; }

// The C library's generator, which the rest of the process shares.
class ProcessRandom final : public IGuardianRandom {
 public:
  void Seed(std::uint32_t seed) override { std::srand(seed); }
  // RAND_MAX + 1 is a multiple of 32768 (2^15 on Windows, 2^31 here), so the low 15 bits
  // stay uniform.
  int Next() override { return std::rand() % 32768; }
};
// Widened before adding 1, because RAND_MAX may be the largest int.
static_assert((static_cast<long long>(RAND_MAX) + 1) % 32768 == 0);

ProcessRandom g_processRandom;
// One source for every table. constinit sets the pointer before any dynamic initialization runs,
// so a draw made during start-up already finds a generator.
constinit IGuardianRandom* g_randomSource = &g_processRandom;

// File names appear only in messages.
const char* FileNameText(const char* fileName) { return fileName != nullptr ? fileName : ""; }

// Looks up without inserting, unlike operator[], and gives null for an absent key. The begin() in
// the return type is not evaluated, so an empty map is fine.
template <typename Map>
auto FindRecord(const Map& map, int key) -> decltype(&map.begin()->second) {
  const auto found = map.find(key);
  return found != map.end() ? &found->second : nullptr;
}

// Converting an out-of-range long long would change the value; here it stops at the nearest int
// limit.
int ClampToInt(long long value) {
  return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

}  // namespace

// ---- ConfigureBase ----

int ConfigureBase::OnScriptLoad(IScriptTable* table, IResDocument* document,
                                const char* fileName) {
  // The parse result goes back to the loader unchanged, so a 0 from OnParse reports the load as
  // failed.
  return OnParse(table, document, fileName);
}

// Accepts any input, so a table without its own parse loads successfully and stays empty.
int ConfigureBase::OnParse(IScriptTable*, IResDocument*, const char*) { return 1; }

int ConfigureBase::Create(const char* scriptFileName) {
  if (scriptFileName == nullptr) {
    ReportTableProblem(TableProblem::Error(), "ConfigureBase::Create(NULL==szScriptFileName)");
    return 0;
  }
  IScriptUpdateManager* loader = CConfigManager::GetScriptLoader();
  if (loader == nullptr) {
    ReportTableProblem(TableProblem::Error(), "ConfigureBase::Create(NULL==pScript)");
    return 0;
  }
  // The object passes itself as the receiver, which is how the rows reach OnScriptLoad and then
  // the derived OnParse.
  if (loader->LoadScript(scriptFileName, this) == 0) {
    ReportTableProblem(TableProblem::Error().InFile(scriptFileName), "ConfigureBase::Create(%s)",
                       scriptFileName);
    return 0;
  }
  return 1;
}

// With upper 10000 and lower 1 the span is 9999: a generator value of 16384 scales to 4999.5, is
// cut to 4999 and gives 5000, while 32767 gives 9999. Equal bounds give lower. With upper 0 and
// lower 1 the scaled part lies between -1 and 0 and is cut to 0, so the result is 1.
int ConfigureBase::RandomRange(int upper, int lower) {
  // The count belongs to this table but the seed goes to the shared source, so a reseed here
  // changes the numbers the other tables draw next.
  if (++m_randomCallCount > kCallsBeforeReseed) {
    g_randomSource->Seed(plat::TickCount());
    m_randomCallCount = 0;
  }
  const int value = g_randomSource->Next();
  // The span is taken in single precision, as the draws always have been.
  const float span = static_cast<float>(static_cast<long long>(upper) - lower);
  // Multiplying before dividing in double keeps the fraction until the cast cuts it off toward
  // zero.
  const double scaled = static_cast<double>(value) * static_cast<double>(span) / kRandomSpan;
  return ClampToInt(lower + static_cast<long long>(scaled));
}

// Static, so the change reaches all tables at once. The source is not owned and has to outlive its
// use here.
void ConfigureBase::SetRandomSource(IGuardianRandom* source) {
  g_randomSource = source != nullptr ? source : &g_processRandom;
}

// ---- CConfigNewDemonInfo ----

int CConfigNewDemonInfo::OnParse(IScriptTable* table, IResDocument*, const char* fileName) {
  // A missing table fails before the clear, so the levels of the last load stay in place.
  if (table == nullptr) return 0;
  m_levels.clear();
  ForEachRow(table, 1, [&](const ColumnRow& row) {
    const int level = row.Int(0);
    if (level < 0 || level > kMaxDemonLevel) {
      ReportTableProblem(TableProblem::Warning(), "守护神等级设置有误[0,%d]之间(%s)",
                         kMaxDemonLevel, FileNameText(fileName));
      return true;
    }
    // operator[] creates an empty record when the level is new, and the test below tells it from a
    // filled one. For levels 1 to 14 the first row stands and a repeat is reported and skipped.
    NewDemonLevelInfo& record = m_levels[level];
    // Level 0 marks a record that no row has filled yet, so a repeated level 0 is not
    // noticed and its last row wins.
    if (record.level >= 1 && record.level <= kMaxDemonLevel) {
      ReportTableProblem(TableProblem::Warning().WithId(level), "守护神等级[%d]配置重复(%s)", level,
                         FileNameText(fileName));
      return true;
    }
    record.id = level;
    record.level = level;
    record.col2 = row.Int(2);
    record.col3 = row.Int(3);
    record.col4 = row.Int(4);
    record.col1 = row.Int(1);
    record.col5 = row.Int(5);
    return true;
  });
  return 1;
}

const NewDemonLevelInfo* CConfigNewDemonInfo::GetLevelInfo(int level) const {
  return FindRecord(m_levels, level);
}

// ---- CConfigNewDemonPropertys ----

int CConfigNewDemonPropertys::OnParse(IScriptTable* table, IResDocument*, const char*) {
  if (table == nullptr) return 0;
  m_properties.clear();
  ForEachRow(table, 1, [&](const ColumnRow& row) {
    const int id = row.Int(0);
    // A warning only: the row is still stored under its id and can be looked up. A repeated id
    // overwrites the earlier record.
    if (id <= 0)
      ReportTableProblem(TableProblem::Warning().WithId(id),
                         "守护神属性(property=%d)ID最好配为正整数!", id);
    NewDemonProperty& record = m_properties[id];
    record.id = id;
    row.CopyTextCleared(1, record.name, 32);
    row.CopyTextCleared(2, record.description, 256);
    record.col3 = row.Int(3);
    record.col4 = row.Int(4);
    // The flag is inverted: a cell of 1 stores 0, any other value stores 1.
    record.col5IsNotOne = row.Int(5) == 1 ? 0 : 1;
    record.col6 = row.Int(6);
    for (int j = 0; j < 6; ++j) {
      record.valueBounds[j] = row.Int(7 + j);
      // Compares from the third bound on, so bounds 1 to 5 have to rise strictly while bound 0 is
      // not compared. For 0, 10, 20, 20 the warning comes at j = 3 with [20,20]. The values are
      // kept either way.
      if (j >= 2 && record.valueBounds[j] <= record.valueBounds[j - 1]) {
        ReportTableProblem(TableProblem::Warning().WithId(id),
                           "守护神属性(%d)数值区间[%d][%d,%d]错误,麻烦检查!", id, j,
                           static_cast<int>(record.valueBounds[j - 1]),
                           static_cast<int>(record.valueBounds[j]));
      }
    }
    for (int k = 0; k < 5; ++k) record.col13[k] = row.Int(13 + k);
    for (int k = 0; k < 5; ++k) record.col18[k] = row.Int(18 + k);
    for (int k = 0; k < 6; ++k) record.col23[k] = row.Int(23 + k);
    return true;
  });
  return 1;
}

const NewDemonProperty* CConfigNewDemonPropertys::GetProperty(int propertyId) const {
  return FindRecord(m_properties, propertyId);
}

// ---- CConfigNewDemonSkills ----

int CConfigNewDemonSkills::OnParse(IScriptTable* table, IResDocument*, const char*) {
  if (table == nullptr) return 0;
  m_skills.clear();
  // The lists and defaults are derived from the rows, so they are emptied together with the map.
  // Otherwise a reload would append to the old lists, and the old defaults would block the new
  // ones.
  for (auto& list : m_weights) list.clear();
  m_defaultSkillIds.fill(0);
  const bool complete = ForEachRow(table, 1, [&](const ColumnRow& row) {
    const int id = row.Int(0);
    if (id < 1)
      ReportTableProblem(TableProblem::Warning().WithId(id), "守护神技能(%d)最好配为正整数!", id);
    NewDemonSkill& record = m_skills[id];
    record.id = id;
    row.CopyTextCleared(1, record.name, 32);
    row.CopyTextCleared(2, record.description, 256);
    const int quality = row.Int(3);
    record.quality = quality;
    // A skill outside the five qualities would have no draw list: the file is refused.
    if (!IsQuality(quality)) {
      ReportTableProblem(TableProblem::Error().WithId(id), "守护神技能(%d)品质(%d)错误,麻烦检查!",
                         id, quality);
      return false;
    }
    record.col4 = row.Int(4);
    record.col5 = row.Int(5);
    record.col6 = row.Int(6);
    record.col7 = row.Int(7);
    record.col8 = row.Int(8);
    record.col9 = row.Int(9);
    record.col10 = row.Int(10);
    for (int k = 0; k < 6; ++k) record.col11[k] = row.Int(11 + k);
    for (int k = 0; k < 5; ++k) record.col17[k] = row.Int(17 + k);
    // Slot 0 has no column. Columns 22 to 26 fill slots 1 to 5, so the slot number counts from 1;
    // col33 and col37 below follow the same pattern with four columns each.
    record.col22[0] = 0;
    for (int k = 1; k < 6; ++k) record.col22[k] = row.Int(21 + k);
    record.col27 = row.Int(27);
    for (int k = 0; k < kQualityCount; ++k) {
      const int weight = row.Int(28 + k);
      record.qualityWeights[k] = weight;
      // The list is chosen by the weight's column, not by the skill's own quality: a skill of
      // quality 2 with a positive weight in column 28 can be drawn for quality 1. Weights of 0 or
      // less keep it out. The entries stay in file order, which the running sum follows.
      if (weight > 0) m_weights[k].push_back(SkillWeight{id, weight});
    }
    record.col33[0] = 0;
    for (int k = 1; k < 5; ++k) record.col33[k] = row.Int(32 + k);
    record.col37[0] = 0;
    for (int k = 1; k < 5; ++k) record.col37[k] = row.Int(36 + k);
    // Here the skill's own quality counts, and the first row with a positive id holds the place.
    // The check above keeps the index within 0 to 4.
    int& defaultSkillId = m_defaultSkillIds[quality - 1];
    if (defaultSkillId <= 0) defaultSkillId = id;
    record.col41 = row.Int(41);
    record.col42 = row.Int(42);
    return true;
  });
  return complete ? 1 : 0;
}

const NewDemonSkill* CConfigNewDemonSkills::GetSkill(int skillId) const {
  return FindRecord(m_skills, skillId);
}

// The index is not checked here; RandomSkill replaces a bad quality with 1 before it calls.
const std::vector<SkillWeight>& CConfigNewDemonSkills::GetSkillWeights(int quality) const {
  return m_weights[quality - 1];
}

int CConfigNewDemonSkills::GetDefaultSkillId(int quality) const {
  return m_defaultSkillIds[quality - 1];
}

// ---- CConfigNewDemonStartEquipment ----

int CConfigNewDemonStartEquipment::OnParse(IScriptTable* table, IResDocument*, const char*) {
  if (table == nullptr) return 0;
  m_items.clear();
  ForEachRow(table, 1, [&](const ColumnRow& row) {
    const int id = row.Int(0);
    if (id <= 0) {
      ReportTableProblem(TableProblem::Warning().WithId(id), "星环物品(%d)配置错误", id);
      // Unlike properties and skills, an item without a positive id is dropped.
      return true;
    }
    NewDemonStarRingItem& record = m_items[id];
    record.id = id;
    int quality = row.Int(1);
    if (!IsQuality(quality)) {
      ReportTableProblem(TableProblem::Warning().WithId(id),
                         "星环物品(%d)品质[%d]配置错误,麻烦检查", id, quality);
      // The item survives a bad quality and is stored with quality 1, so a stored quality lies
      // within 1 to 5.
      quality = 1;
    }
    record.quality = quality;
    record.col2 = row.Int(2);
    record.col3 = row.Int(3);
    // The pairs lie side by side: columns 4 and 5 for k = 0, up to 12 and 13 for k = 4, just
    // before the name in column 14.
    for (int k = 0; k < 5; ++k) {
      record.pairFirst[k] = row.Int(4 + 2 * k);
      record.pairSecond[k] = row.Int(5 + 2 * k);
    }
    row.CopyTextCleared(14, record.name, 32);
    row.CopyTextCleared(15, record.description, 256);
    return true;
  });
  return 1;
}

const NewDemonStarRingItem* CConfigNewDemonStartEquipment::GetStarRingItem(int itemId) const {
  return FindRecord(m_items, itemId);
}

// ---- CConfigNewDemonLetter ----

CConfigNewDemonLetter::CConfigNewDemonLetter() {
  // OnParse does not write the id, so it is set here once and a slot knows its id even when no row
  // fills it.
  for (int slot = 0; slot < kLetterCount; ++slot) m_letters[slot].id = slot + 1;
}

int CConfigNewDemonLetter::OnParse(IScriptTable* table, IResDocument*, const char*) {
  if (table == nullptr) return 0;
  ForEachRow(table, 1, [&](const ColumnRow& row) {
    const int id = row.Int(0);
    if (id < 1 || id > kLetterCount) {
      ReportTableProblem(TableProblem::Warning().WithId(id), "书简ID(%d)配置错误", id);
      return true;
    }
    NewDemonLetterInfo& letter = m_letters[id - 1];
    row.CopyTextCleared(1, letter.name, 32);
    // Index 32 lies just past the 32 characters given to the copy, so a name that uses them all
    // still ends.
    letter.name[32] = '\0';
    letter.col2 = row.Int(2);
    letter.col3 = row.Int(3);
    // The two weight sets follow each other: columns 4 to 8 go to weightsA, 9 to 13 to weightsB.
    for (int k = 0; k < kQualityCount; ++k) {
      letter.weightsA[k] = row.Int(4 + k);
      letter.weightsB[k] = row.Int(9 + k);
    }
    letter.col14 = row.Int(14);
    return true;
  });
  return 1;
}

const NewDemonLetterInfo* CConfigNewDemonLetter::GetLetter(int letterId) const {
  if (letterId < 1 || letterId > kLetterCount) return nullptr;
  return &m_letters[letterId - 1];
}

// ---- CConfigNewDemonQuanlityInterval ----

int CConfigNewDemonQuanlityInterval::OnParse(IScriptTable* table, IResDocument*, const char*) {
  if (table == nullptr) return 0;
  // Zeroed first, so a quality whose row is gone from a reloaded file weighs 0 instead of keeping
  // its old weights.
  for (auto& weights : m_weights) weights.fill(0);
  ForEachRow(table, 1, [&](const ColumnRow& row) {
    const int quality = row.Int(0);
    if (!IsQuality(quality)) {
      ReportTableProblem(TableProblem::Warning(), "品质区间(%d)配置错误", quality);
      return true;
    }
    for (int column = 1; column <= kQualityCount; ++column) {
      m_weights[quality - 1][column - 1] = row.Int(column);
    }
    return true;
  });
  return 1;
}

// Both qualities index directly; GetQualityWeight and RandomQuality check them first.
int CConfigNewDemonQuanlityInterval::GetWeight(int rowQuality, int columnQuality) const {
  return m_weights[rowQuality - 1][columnQuality - 1];
}

// ---- CConfigNewDemonQuanlitySkill ----

int CConfigNewDemonQuanlitySkill::OnParse(IScriptTable* table, IResDocument*, const char*) {
  if (table == nullptr) return 0;
  for (auto& list : m_entries) list.clear();
  m_defaultSkillIds.fill(0);
  ForEachRow(table, 1, [&](const ColumnRow& row) {
    const int quality = row.Int(0);
    if (!IsQuality(quality)) {
      ReportTableProblem(TableProblem::Warning(), "品质区间(%d)配置错误", quality);
      return true;
    }
    const int count = row.Int(1);
    // A row without pairs leaves the quality's entries and default as they are. Several rows for
    // one quality add to the same list.
    if (count <= 0) return true;
    // Pairs are read only as far as the row goes: a count beyond its cells would otherwise
    // fill the list with empty entries, as many as the number asks for.
    const int pairsInRow = std::max(0, (row.CellCount() - 1) / 2);
    // With 10 cells, 9 / 2 gives 4 pairs in cells 2 to 9. With 11 cells, 10 / 2 gives 5, the last
    // having a skill id but no weight cell.
    const int pairs = std::min(count, pairsInRow);
    int& defaultSkillId = m_defaultSkillIds[quality - 1];
    for (int j = 0; j < pairs; ++j) {
      const int skillId = row.Int(2 + 2 * j);
      const int weight = row.Int(3 + 2 * j);
      // The first positive skill id listed for the quality becomes its default, whatever its
      // weight.
      if (defaultSkillId < 1) defaultSkillId = skillId;
      m_entries[quality - 1].push_back(QualitySkillEntry{quality, skillId, weight});
    }
    return true;
  });
  return 1;
}

const std::vector<QualitySkillEntry>& CConfigNewDemonQuanlitySkill::GetEntries(int quality) const {
  return m_entries[quality - 1];
}

int CConfigNewDemonQuanlitySkill::GetDefaultSkillId(int quality) const {
  return m_defaultSkillIds[quality - 1];
}

// ---- CConfigNewDemon ----

int CConfigNewDemon::Create() {
  // && stops at the first failure, and tables loaded before it keep their rows. No parse reads
  // another table, so the order decides just which files are reached.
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

// A positive roll from the caller is used as given; otherwise one is drawn. With weights 2000 and
// 5000, roll 1500 takes the first skill, 4500 the second because the sum reaches 7000, and 8000
// passes both and leaves the default.
const NewDemonSkill* CConfigNewDemon::RandomSkill(int quality, int roll) {
  if (!IsQuality(quality)) quality = 1;
  if (roll <= 0) roll = m_Skills.RandomRange(kRollUpper, kRollLower);
  int chosenId = m_Skills.GetDefaultSkillId(quality);
  // Summed in long long, so large weights cannot overflow the running total.
  long long sum = 0;
  for (const SkillWeight& entry : m_Skills.GetSkillWeights(quality)) {
    if (entry.skillId <= 0) continue;
    // Without a default, the first listed skill takes its place for a roll beyond the sum.
    if (chosenId <= 0) chosenId = entry.skillId;
    sum += entry.weight;
    if (roll < sum) {
      chosenId = entry.skillId;
      break;
    }
  }
  // The id is resolved last, so the result is null when no record has it.
  return m_Skills.GetSkill(chosenId);
}

const NewDemonLevelInfo* CConfigNewDemon::GetLevelInfo(int level) {
  return m_Info.GetLevelInfo(level);
}

const NewDemonStarRingItem* CConfigNewDemon::GetStarRingItem(int itemId) {
  return m_StartEquipment.GetStarRingItem(itemId);
}

// Adds the letter's five weights in order of quality. With 5000, 3000, 1500, 400 and 100, roll
// 7999 gives quality 2 (sum 8000) and roll 8000 gives quality 3 (sum 9500). An unknown letter, or
// a roll the sum does not pass, gives 1.
int CConfigNewDemon::RandomLetterQuality(int letterId, int useSecondWeights, int roll) {
  const NewDemonLetterInfo* letter = m_Letter.GetLetter(letterId);
  if (letter == nullptr) return 1;
  if (roll <= 0) roll = m_Letter.RandomRange(kRollUpper, kRollLower);
  const std::int32_t* weights = useSecondWeights != 0 ? letter->weightsB : letter->weightsA;
  long long sum = 0;
  for (int i = 0; i < kQualityCount; ++i) {
    sum += weights[i];
    if (roll < sum) return i + 1;
  }
  return 1;
}

// -1 means an id outside 1 to 5. A letter whose row was never read answers with its slot's initial
// value.
int CConfigNewDemon::GetLetterCol2(int letterId) {
  const NewDemonLetterInfo* letter = m_Letter.GetLetter(letterId);
  return letter != nullptr ? letter->col2 : -1;
}

int CConfigNewDemon::GetLetterCol3(int letterId) {
  const NewDemonLetterInfo* letter = m_Letter.GetLetter(letterId);
  return letter != nullptr ? letter->col3 : -1;
}

int CConfigNewDemon::GetLetterCol14(int letterId) {
  const NewDemonLetterInfo* letter = m_Letter.GetLetter(letterId);
  return letter != nullptr ? letter->col14 : -1;
}

// This and the two other reserved queries answer 0 for any argument and read no table.
int CConfigNewDemon::ReservedLetterQuery(int) { return 0; }

int CConfigNewDemon::ReservedStarRingQuery(int) { return 0; }

// Each bad quality is replaced by 1 on its own, so (0, 3) reads row 1, column 3.
int CConfigNewDemon::GetQualityWeight(int rowQuality, int columnQuality) {
  if (!IsQuality(rowQuality)) rowQuality = 1;
  if (!IsQuality(columnQuality)) columnQuality = 1;
  return m_QuanlityInterval.GetWeight(rowQuality, columnQuality);
}

// Adds the interval rows of the given qualities column by column and draws from the sums. Rows 60,
// 30, 10, 0, 0 and 20, 50, 30, 0, 0 give 80, 80, 40, 0, 0, a total of 200 and rolls 1 to 199; roll
// 100 passes 80 but not 160 and gives quality 2.
int CConfigNewDemon::RandomQuality(const int* qualities, int count) {
  if (qualities == nullptr) count = 0;
  for (int i = 0; i < count; ++i) {
    // One bad quality settles the whole call with 1. The check comes before the sums because
    // GetWeight indexes without one.
    if (!IsQuality(qualities[i])) return 1;
  }
  long long positionSums[kQualityCount] = {};
  long long total = 0;
  for (int position = 1; position <= kQualityCount; ++position) {
    for (int i = 0; i < count; ++i) {
      positionSums[position - 1] += m_QuanlityInterval.GetWeight(qualities[i], position);
    }
    total += positionSums[position - 1];
  }
  // Rolled against the actual total, not 10000, so the weights need no fixed sum. With no
  // qualities the total is 0, the roll is 1 and the method falls through to 1.
  const int roll = m_QuanlityInterval.RandomRange(ClampToInt(total), kRollLower);
  long long sum = 0;
  for (int position = 1; position <= kQualityCount; ++position) {
    sum += positionSums[position - 1];
    if (roll < sum) return position;
  }
  return 1;
}

// Returns the id alone, without looking for it in the skill table, so a caller has to expect
// GetSkill to give null for it.
int CConfigNewDemon::RandomQualitySkillId(int quality) {
  if (!IsQuality(quality)) quality = 1;
  const int roll = m_QuanlitySkill.RandomRange(kRollUpper, kRollLower);
  long long sum = 0;
  for (const QualitySkillEntry& entry : m_QuanlitySkill.GetEntries(quality)) {
    // Skipped before the sum, so an entry without a valid skill id takes no share of the rolls.
    if (entry.quality != quality || entry.skillId <= 0) continue;
    sum += entry.weight;
    if (roll < sum) return entry.skillId;
  }
  return m_QuanlitySkill.GetDefaultSkillId(quality);
}

int CConfigNewDemon::ReservedQuery(int) { return 0; }
