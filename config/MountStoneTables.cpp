#include "config/MountStoneTables.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "config/ConfigManager.h"
#include "config/ScriptCell.h"
#include "config/TableProblem.h"
#include "config/TableRows.h"

namespace {

constexpr const char* kMSBasePropFile = "data\\scp\\MSBaseProp.cse";
constexpr const char* kMSEffectLevelFile = "Data\\scp\\MSEffectLevel.cse";
constexpr const char* kMSQuadrantFile = "Data\\scp\\MSQuadrant.cse";
constexpr const char* kMSRevertGoodsNumFile = "Data\\scp\\MSRevertGoodsNum.cse";
constexpr const char* kMSUpgradeFile = "Data\\scp\\MSUpgrade.cse";
constexpr const char* kNeiDanBaseFile = "Data\\scp\\WorkSkillScp\\NeiDanBase.cse";

// Reads a list of property entries whose codes start at column first, five columns apart;
// each entry holds the code, then the columns first + 3, first + 4 and first + 2. The list
// ends at the first code 0.
template <std::size_t Size>
void ReadPropEntries(const ColumnRow& row, int first, MSPropEntry (&entries)[Size]) {
  for (std::size_t j = 0; j < Size; ++j) {
    const int column = first + 5 * static_cast<int>(j);
    const int code = IntAt(row, column);
    if (code == 0) return;
    entries[j] = {code, IntAt(row, column + 3), IntAt(row, column + 4), IntAt(row, column + 2)};
  }
}

template <std::size_t Size>
const MSPropEntry* FindPropEntry(const MSPropEntry (&entries)[Size], int code) {
  const auto found = std::find_if(std::begin(entries), std::end(entries),
                                  [code](const MSPropEntry& entry) { return entry.code == code; });
  return found != std::end(entries) ? found : nullptr;
}

}  // namespace

// Base properties: rows 0 and 1 are headers. Each row fills one grade of the stone (kind,
// id), keeping its other grades; a row of the same grade again overwrites that grade's fields
// and its lists' entries up to each list's end, so that an earlier row's entries past them
// stay.

int CConfigMSBaseProp::Create() { return LoadTableFile(kMSBasePropFile, this); }

int CConfigMSBaseProp::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  if (table == nullptr) return 0;
  for (auto& stones : m_stones) stones.clear();
  ForEachRow(table, 2, [this](const ColumnRow& row) {
    const int kind = IntAt(row, 0);
    if (kind < 0 || kind >= kKinds) return true;
    const int id = IntAt(row, 1);
    const int grade = IntAt(row, 2);
    if (grade < 0 || grade >= kGrades) return true;
    MSBasePropRecord& record = m_stones[kind].try_emplace(id).first->second;
    MSGradeProp& block = record.grades[grade];
    block.id = id;
    block.grade = grade;
    for (int i = 0; i < 4; ++i) block.values[i] = IntAt(row, 4 + i);
    ReadPropEntries(row, 8, block.list1);
    ReadPropEntries(row, 93, block.list2);
    ReadPropEntries(row, 118, block.list3);
    return true;
  });
  return 1;
}

int CConfigMSBaseProp::GetMSBaseProp(int kind, int id, int grade, int property) const {
  if (kind < 0 || kind >= kKinds || grade < 0 || grade >= kGrades) return 0;
  const auto found = m_stones[kind].find(id);
  if (found == m_stones[kind].end()) return 0;
  const MSGradeProp& block = found->second.grades[grade];
  const MSPropEntry* entry = FindPropEntry(block.list1, property);
  if (entry == nullptr) entry = FindPropEntry(block.list3, property);
  if (entry == nullptr) entry = FindPropEntry(block.list2, property);
  return entry != nullptr ? entry->second : 0;
}

// Effect levels: data from row 1; stone i of a record is column 3i + 3, its level column
// 3i + 2.

int CConfigMSEffectLevel::Create() { return LoadTableFile(kMSEffectLevelFile, this); }

int CConfigMSEffectLevel::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  if (table == nullptr) return 0;
  m_records.clear();
  m_stoneLevels.clear();
  ForEachRow(table, 1, [this](const ColumnRow& row) {
    MSEffectLevelRecord record{};
    record.id = IntAt(row, 0);
    CopyTextAt(row, 1, record.name);
    for (int i = 0; i < kStones; ++i) {
      record.stones[i] = IntAt(row, 3 * i + 3);
      m_stoneLevels.insert_or_assign(record.stones[i], IntAt(row, 3 * i + 2));
    }
    m_records.insert_or_assign(record.id, record);
    return true;
  });
  return 1;
}

const MSEffectLevelRecord* CConfigMSEffectLevel::GetMSEffectLevel(int id) const {
  const auto found = m_records.find(id & 0xFFFF);
  return found != m_records.end() ? &found->second : &m_default;
}

int CConfigMSEffectLevel::GetMSEffectLevelStone(int id, std::uint16_t* stone,
                                                std::uint16_t* level) const {
  if (stone == nullptr || level == nullptr) return 0;
  if ((*stone == 0 && *level == 0) || *level > kStones) return 0;
  const auto found = m_records.find(id & 0xFFFF);
  if (found == m_records.end()) return 0;
  if (*stone != 0 && *level != 0) return 0;
  if (*stone != 0) {
    const auto stoneLevel = m_stoneLevels.find(*stone);
    *level = stoneLevel != m_stoneLevels.end() ? static_cast<std::uint16_t>(stoneLevel->second) : 0;
    return 1;
  }
  *stone = static_cast<std::uint16_t>(found->second.stones[*level - 1]);
  return 1;
}

// Quadrants: every row is data (column 0 the quadrant, column 1 its name, columns 2 to 4 its
// value rows 1 to 3). A row without a quadrant 1 to 8 refuses the file; the table is read
// into a fresh set, so a refused reload keeps the quadrants it had.

int CConfigMSQuadrant::Create() { return LoadTableFile(kMSQuadrantFile, this); }

int CConfigMSQuadrant::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  if (table == nullptr) return 0;
  Quadrants quadrants;
  const bool read = ForEachRow(table, 0, [&quadrants](const ColumnRow& row) {
    const int quadrant = IntAt(row, 0);
    if (quadrant < 1 || quadrant > kQuadrants) return false;
    quadrants.names[quadrant] = ReadCellText(CellAt(row, 1));
    for (int valueRow = 1; valueRow < kRows; ++valueRow) {
      quadrants.values[valueRow][quadrant] = IntAt(row, valueRow + 1);
    }
    return true;
  });
  if (!read) return 0;
  m_quadrants = std::move(quadrants);
  return 1;
}

const char* CConfigMSQuadrant::GetMSQuadrantName(int quadrant) const {
  if (quadrant < 1 || quadrant > kQuadrants) return "";
  return m_quadrants.names[quadrant].c_str();
}

int CConfigMSQuadrant::GetMSQuadrantValue(int row, int quadrant) const {
  if (row < 0 || row >= kRows || quadrant < 1 || quadrant > kQuadrants) return 0;
  return m_quadrants.values[row][quadrant];
}

// Revert goods: every row is data (column 1 the map, column 2 the key, column 3 the value).
// A row without a map 0 to 2 refuses the file; a refused reload keeps the maps it had.

int CConfigMSRevertGoodsNum::Create() { return LoadTableFile(kMSRevertGoodsNumFile, this); }

int CConfigMSRevertGoodsNum::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  if (table == nullptr) return 0;
  std::array<std::map<int, int>, kMaps> maps;
  const bool read = ForEachRow(table, 0, [&maps](const ColumnRow& row) {
    const int map = IntAt(row, 1);
    if (map < 0 || map >= kMaps) return false;
    maps[map].insert_or_assign(IntAt(row, 2), IntAt(row, 3));
    return true;
  });
  if (!read) return 0;
  m_maps = std::move(maps);
  return 1;
}

int CConfigMSRevertGoodsNum::CalcMSRevertGoodsNum(const std::uint16_t* stones, int count) const {
  // A stone's level comes from the effect levels, which the manager answers.
  IConfigManager* manager = CConfigManager::GetPublished();
  if (stones == nullptr || manager == nullptr) return -1;
  if (count == 0) return 0;
  const auto base = m_maps[0].find(count);
  if (base == m_maps[0].end()) return -1;
  int result = base->second;
  for (int i = 0; i < count; ++i) {
    std::uint16_t stone = stones[i];
    std::uint16_t level = 0;
    const int grade = stone / 100;
    manager->GetMSEffectLevelStone(grade, &stone, &level);
    int percent = 100;
    if (const auto bonus = m_maps[2].find(level); bonus != m_maps[2].end())
      percent += bonus->second;
    if (const auto bonus = m_maps[1].find(grade); bonus != m_maps[1].end()) {
      result += static_cast<int>(static_cast<std::int64_t>(bonus->second) * percent / 100);
    }
  }
  return result;
}

// Upgrade values: data from row 1 (column 0 the kind, 1 the level, 2 the id, 3 to 13 the
// values). A row out of range is reported and skipped.

int CConfigMSUpgradeProp::Create() { return LoadTableFile(kMSUpgradeFile, this); }

int CConfigMSUpgradeProp::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  if (table == nullptr) return 0;
  for (auto& upgrades : m_upgrades) upgrades.clear();
  // A stone's levels come in a run of rows: its levels are looked up once per run.
  Levels* levels = nullptr;
  int levelsKind = 0;
  int levelsId = 0;
  ForEachRow(table, 1, [&](const ColumnRow& row) {
    const int kind = IntAt(row, 0);
    if (kind < 0 || kind >= kKinds) {
      ReportTableProblem(TableProblem::Warning(), "CConfigMSUpgradeProp脚本配置超出阶数最大限制。");
      return true;
    }
    const int level = IntAt(row, 1);
    const int id = IntAt(row, 2);
    if (level < 1 || level > kLevels) {
      ReportTableProblem(TableProblem::Warning(), "CConfigMSUpgradeProp脚本配置超出等级最大限制。");
      return true;
    }
    if (levels == nullptr || kind != levelsKind || id != levelsId) {
      levels = &m_upgrades[kind][id];
      levelsKind = kind;
      levelsId = id;
    }
    std::array<int, kValues>& entry = (*levels)[level - 1];
    entry[0] = level;
    for (int i = 1; i < kValues; ++i) entry[i] = IntAt(row, 2 + i);
    return true;
  });
  return 1;
}

const int* CConfigMSUpgradeProp::GetMSUpgrade(int kind, int level, int id) const {
  if (kind < 0 || kind >= kKinds || level < 1 || level > kLevels) return nullptr;
  const auto found = m_upgrades[kind].find(id);
  if (found == m_upgrades[kind].end()) return nullptr;
  const std::array<int, kValues>& entry = found->second[level - 1];
  return entry[0] == level ? entry.data() : nullptr;
}

// Inner pills: every row is data; a file without rows is refused, and a refused reload keeps
// the pills it had.

int CConfigNeiDanBase::Create() { return LoadTableFile(kNeiDanBaseFile, this); }

int CConfigNeiDanBase::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  if (table == nullptr || table->GetCount() == 0) return 0;
  Pills pills;
  ForEachRow(table, 0, [&pills](const ColumnRow& row) {
    NeiDanBaseRecord record{};
    record.kind = IntAt(row, 0);
    CopyTextAt(row, 1, record.name);
    record.grade = IntAt(row, 2);
    record.levelLimit = IntAt(row, 3);
    for (int i = 0; i < 14; ++i) record.values1[i] = IntAt(row, 4 + i);
    CopyTextAt(row, 18, record.text1);
    for (int i = 0; i < 3; ++i) record.values2[i] = IntAt(row, 19 + i);
    CopyTextAt(row, 22, record.text2);
    for (int i = 0; i < 17; ++i) record.values3[i] = IntAt(row, 23 + i);
    const int kind = record.kind;
    const int grade = record.grade;
    const int lookupKey = record.values3[2];
    pills.byKind[kind].insert_or_assign(grade, record);
    pills.kindOfKey.insert_or_assign(lookupKey, kind);
    return true;
  });
  m_pills = std::move(pills);
  return 1;
}

const NeiDanBaseRecord* CConfigNeiDanBase::FindNeiDanBase(int lookupKey, int level,
                                                          NeiDanBaseRecord* record) const {
  const auto key = m_pills.kindOfKey.find(lookupKey);
  if (key == m_pills.kindOfKey.end() || key->second == 0) return nullptr;
  const auto kind = m_pills.byKind.find(key->second);
  if (kind == m_pills.byKind.end()) return nullptr;
  // Limits and levels compare as unsigned numbers, so a negative limit reaches every level.
  const auto chosen =
      std::find_if(kind->second.begin(), kind->second.end(), [level](const auto& pill) {
        const int limit = pill.second.levelLimit;
        return static_cast<unsigned>(limit) >= static_cast<unsigned>(level);
      });
  if (chosen == kind->second.end() || chosen->first == 0) return nullptr;
  if (record != nullptr) *record = chosen->second;
  return &chosen->second;
}

const NeiDanBaseRecord* CConfigNeiDanBase::GetNeiDanBase(int kind, int grade,
                                                         NeiDanBaseRecord* record) const {
  const auto pills = m_pills.byKind.find(kind);
  if (pills == m_pills.byKind.end()) return nullptr;
  const auto found = pills->second.find(grade);
  if (found == pills->second.end()) return nullptr;
  if (record != nullptr) *record = found->second;
  return &found->second;
}
