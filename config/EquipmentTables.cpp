/*
 * Loads the suit set, trained item, samsara light effect, weapon soul and gem tables and answers
 * lookups on them. Each Create passes its path and the object itself to LoadTableFile;
 * OnScriptLoad then forwards the loaded content to Parse, which fills the containers that the
 * getters search. Parsing answers 1 on success and 0 on failure. Getters hand out pointers into
 * those containers, so a pointer must not be kept across another parse of the same table. Weapon
 * souls come from three files whose order matters, because the experience file only adds to souls
 * already read.
 */
#include "config/EquipmentTables.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "config/ConfigManager.h"
#include "config/ScriptCell.h"
#include "config/TableProblem.h"
#include "config/TableRows.h"

namespace {

// The .res file is read as a tree of nodes through IResDocument; the .cse files are read as rows
// of cells through IScriptTable.
constexpr char kSuitEquipFile[] = "Data\\Scp\\SuitEquip.res";
constexpr char kTrainAddPropFile[] = "data\\scp\\TrainAddProp.cse";
constexpr char kSamsaraLightEffectFile[] = "Data\\Scp\\SamsaraLightEffect.cse";
constexpr char kWeaponSoulDevFile[] = "Data\\Scp\\WeaponSoulDev.cse";
constexpr char kWeaponSoulExpFile[] = "Data\\Scp\\WeaponSoulExp.cse";
constexpr char kSaintWeaponSoulETableFile[] = "Data\\Scp\\SaintWeaponSoulETable.cse";
constexpr char kEquipDiamondFile[] = "Data\\scp\\WorkSkillScp\\EquipDiamond.cse";

// Highest experience accepted for a level: 30000 passes, 30001 makes ParseExperience reject the
// whole file.
constexpr int kMaxWeaponSoulExp = 30000;

// Folds only the letters A to Z; other bytes must match exactly. The sizes are compared first
// because std::equal takes no end for b and would otherwise read past it.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [&lower](char x, char y) { return lower(x) == lower(y); });
}

bool IsScanSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Scans the text as "%d|%d|%d|%d" scans it (without its undefined behaviour on overflow: a
// number beyond the 32-bit range stops at the nearest limit) and answers how many of the four
// numbers it found.
int ScanLevelValues(std::string_view text, std::int32_t (&values)[4]) {
  // 2^31 is the magnitude of the lowest 32-bit value and one more than the highest. Magnitudes are
  // kept in 64 bits, so the step times ten plus a digit cannot overflow before it is clamped.
  constexpr std::int64_t kLimit = std::int64_t{1} << 31;
  std::size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      // The bar must follow the previous number directly, while spaces are skipped only before a
      // number: "1| 2" goes on to the second number, "1 |2" stops with 1.
      if (at >= text.size() || text[at] != '|') return i;
      ++at;
    }
    while (at < text.size() && IsScanSpace(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    const std::size_t digits = at;
    std::int64_t magnitude = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      magnitude = std::min(magnitude * 10 + (text[at] - '0'), kLimit);
    }
    // A sign without digits counts as no number. Values found earlier stay stored, and empty text
    // answers 0.
    if (at == digits) return i;
    // The two limits differ by one: "-2147483648" is kept exactly, while "2147483648" becomes
    // 2147483647.
    values[i] = static_cast<std::int32_t>(negative ? -magnitude : std::min(magnitude, kLimit - 1));
  }
  return 4;
}

}  // namespace

// ---- Suit sets ----

int CConfigSuitEquip::Create() { return LoadTableFile(kSuitEquipFile, this); }

int CConfigSuitEquip::OnScriptLoad(IScriptTable*, IResDocument* document, const char*) {
  return Parse(document);
}

// The suits are the children of top node 1. The old suits are cleared only once that node is
// found, so a missing document or node leaves them in place.
int CConfigSuitEquip::Parse(IResDocument* document) {
  if (document == nullptr) return 0;
  IResNode* suits = document->GetTopNode(1);
  if (suits == nullptr) return 0;
  m_Suits.clear();
  for (int i = 0; i < suits->GetChildCount(); ++i) {
    IResNode* node = suits->GetChild(i);
    if (node == nullptr) continue;
    SuitEquipRecord record{};
    node->GetInt("suitequipid", &record.suitId, 0);
    const char* name = node->GetString("suitequipname");
    CopyText(record.name, name != nullptr ? name : "");
    node->GetInt("suitemaxpiece", &record.maxPiece, 0);
    // The loop below runs up to maxPiece itself and uses it as an array index, so a larger number
    // from the file has to be cut to kMaxPieces first.
    record.maxPiece = std::min(record.maxPiece, SuitEquipRecord::kMaxPieces);
    // Effects begin at two pieces: a maxPiece of 3 reads suiteeffectpiece2 and suiteeffectpiece3
    // into entries 2 and 3. With a maxPiece below 2 nothing is read.
    for (int j = 2; j <= record.maxPiece; ++j) {
      char key[32];
      std::snprintf(key, sizeof key, "suiteeffectpiece%d", j);
      node->GetIntArray(key, record.pieceEffects[j], 12);
    }
    // A suit id that occurs again replaces the earlier record.
    m_Suits[record.suitId] = record;
  }
  return 1;
}

const SuitEquipRecord* CConfigSuitEquip::GetSuitEquip(int suitId) const {
  const auto found = m_Suits.find(suitId);
  return found != m_Suits.end() ? &found->second : nullptr;
}

// ---- Trained items ----

int CConfigTrainAddProp::Create() { return LoadTableFile(kTrainAddPropFile, this); }

int CConfigTrainAddProp::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  return Parse(table);
}

// Row 0 is skipped, and a repeated id in column 0 keeps the last row.
int CConfigTrainAddProp::Parse(IScriptTable* table) {
  if (table == nullptr) return 0;
  m_Items.clear();
  for (int r = 1; r < table->GetCount(); ++r) {
    IScriptTable* cells = RowAt(table, r);
    if (cells == nullptr) continue;
    const ColumnRow row(cells);
    TrainAddPropRecord record{};
    // Level L is the block of 15 columns from 3 + 15 (L - 1): fourteen values, then the name.
    for (int level = 1; level <= TrainAddPropRecord::kMaxLevel; ++level) {
      TrainAddPropLevel& block = record.levels[level];
      // Level 1 has its values in columns 3 to 16 and its name in 17; level 2 starts at 18 and has
      // its name in 32.
      const int first = 3 + 15 * (level - 1);
      for (int i = 0; i < 14; ++i) block.values[i] = row.Int(first + i);
      // Columns 1 and 2 belong to the whole row but are copied into each level, since
      // GetTrainAddProp hands out a single level block.
      block.col1 = row.Int(1);
      block.col2 = row.Int(2);
      CopyText(block.name, row.Text(first + 14));
    }
    m_Items[row.Int(0)] = record;
  }
  return 1;
}

// Levels count from 1 and index the array directly, so level 0 is refused like one above
// kMaxLevel.
const TrainAddPropLevel* CConfigTrainAddProp::GetTrainAddProp(int id, int level) const {
  if (level < 1 || level > TrainAddPropRecord::kMaxLevel) return nullptr;
  const auto found = m_Items.find(id);
  return found != m_Items.end() ? &found->second.levels[level] : nullptr;
}

// ---- Samsara light effects ----

int CConfigSamsaraLightEffect::Create() {
  // Clearing here as well as in Parse means that a file that fails to load leaves the table empty
  // rather than with its old rows.
  m_Rows.clear();
  return LoadTableFile(kSamsaraLightEffectFile, this);
}

int CConfigSamsaraLightEffect::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  return Parse(table);
}

int CConfigSamsaraLightEffect::Parse(IScriptTable* table) {
  if (table == nullptr) return 0;
  m_Rows.clear();
  // The file has no header row: every row is a threshold.
  for (int r = 0; r < table->GetCount(); ++r) {
    IScriptTable* cells = RowAt(table, r);
    if (cells == nullptr) continue;
    const ColumnRow row(cells);
    SamsaraLightEffectRow& effect = m_Rows.emplace_back();
    effect.threshold = row.Int(0);
    for (int i = 0; i < 5; ++i) effect.values[i] = row.Int(1 + i);
  }
  return 1;
}

// The first row in file order whose threshold does not exceed the value wins, so thresholds must
// be listed from high to low. With rows 30, 20, 10, a value of 25 takes the row of 20 and a value
// of 5 answers 0. The index runs from 1 to 5.
int CConfigSamsaraLightEffect::GetSamsaraLightEffect(int value, int index) const {
  if (index < 1 || index > 5) return 0;
  for (const SamsaraLightEffectRow& effect : m_Rows) {
    if (effect.threshold <= value) return effect.values[index - 1];
  }
  return 0;
}

// ---- Weapon souls ----

int CConfigWeaponSoul::Create() {
  // The souls file must come first, because ParseExperience looks its ids up among the souls. The
  // first failure ends the sequence, and what earlier files loaded stays.
  for (const char* fileName :
       {kWeaponSoulDevFile, kWeaponSoulExpFile, kSaintWeaponSoulETableFile}) {
    if (!LoadTableFile(fileName, this, LoadFailure::Silent)) return 0;
  }
  return 1;
}

int CConfigWeaponSoul::OnScriptLoad(IScriptTable* table, IResDocument*, const char* fileName) {
  return Parse(table, fileName);
}

// All three files arrive at this one object, so the file name decides which parser runs; an
// unknown name fails.
int CConfigWeaponSoul::Parse(IScriptTable* table, const char* fileName) {
  if (table == nullptr || fileName == nullptr) return 0;
  if (SameIgnoringCase(fileName, kWeaponSoulDevFile)) return ParseSouls(table);
  if (SameIgnoringCase(fileName, kWeaponSoulExpFile)) return ParseExperience(table);
  if (SameIgnoringCase(fileName, kSaintWeaponSoulETableFile)) return ParseEffectTypes(table);
  return 0;
}

// Column 1 holds the id, columns 2 and 3 apply to every level, and level index 0 starts at column
// 4. A duplicate id or a cell with fewer than four numbers rejects the whole file.
int CConfigWeaponSoul::ParseSouls(IScriptTable* table) {
  // Built aside: a failed parse leaves the souls read before in place.
  std::map<int, WeaponSoulDevRecord> souls;
  for (int r = 1; r < table->GetCount(); ++r) {
    IScriptTable* cells = RowAt(table, r);
    if (cells == nullptr) continue;
    const ColumnRow row(cells);
    const int id = row.Int(1);
    const int col2 = row.Int(2);
    const int col3 = row.Int(3);
    const auto [entry, added] = souls.try_emplace(id);
    if (!added) {
      ReportTableProblem(TableProblem::Error().InRow(r).WithId(id), "配置文件 %s 装备ID= %d重复",
                         kWeaponSoulDevFile, id);
      return 0;
    }
    WeaponSoulDevRecord& soul = entry->second;  // value-initialised: zero
    soul.id = id;
    for (int level = 0; level < WeaponSoulDevRecord::kLevelCount; ++level) {
      WeaponSoulLevel& values = soul.levels[level];
      if (ScanLevelValues(row.Text(level + 4), values.values) < 4) {
        ReportTableProblem(TableProblem::Error().InRow(r).WithId(id),
                           "配置文件 %s 装备ID= %d 数据有误", kWeaponSoulDevFile, id);
        return 0;
      }
      values.col2 = col2;
      values.col3 = col3;
      // Stays -1 for a soul that the experience file does not list.
      values.exp = -1;
    }
  }
  m_Souls = std::move(souls);
  return 1;
}

// Experience for level index 0 is in column 2, two columns earlier than the level cells of the
// souls file.
int CConfigWeaponSoul::ParseExperience(IScriptTable* table) {
  // Worked on a copy: a failed parse leaves the souls as they were.
  std::map<int, WeaponSoulDevRecord> souls = m_Souls;
  for (int r = 1; r < table->GetCount(); ++r) {
    IScriptTable* cells = RowAt(table, r);
    if (cells == nullptr) continue;
    const ColumnRow row(cells);
    const int id = row.Int(1);
    const auto found = souls.find(id);
    if (found == souls.end()) {
      ReportTableProblem(TableProblem::Warning().InRow(r).WithId(id),
                         "配置文件 %s 装备ID= %d  无法找到，与%s文件不匹配", kWeaponSoulExpFile, id,
                         kWeaponSoulDevFile);
      // An id without a soul costs only its own row, whereas too high an experience fails the
      // file.
      continue;
    }
    for (int level = 0; level < WeaponSoulDevRecord::kLevelCount; ++level) {
      const int exp = row.Int(level + 2);
      if (exp > kMaxWeaponSoulExp) {
        ReportTableProblem(TableProblem::Error().InRow(r).WithId(id),
                           "配置文件 %s 装备ID= %d  经验大于30000", kWeaponSoulExpFile, id);
        return 0;
      }
      found->second.levels[level].exp = exp;
    }
  }
  m_Souls = std::move(souls);
  return 1;
}

// Fills two indexes in one pass: from a type to its effect ids, and from an effect id back to its
// type and position.
int CConfigWeaponSoul::ParseEffectTypes(IScriptTable* table) {
  m_EffectTypes.clear();
  m_Effects.clear();
  for (int r = 1; r < table->GetCount(); ++r) {
    IScriptTable* cells = RowAt(table, r);
    if (cells == nullptr) continue;
    const ColumnRow row(cells);
    const int typeId = row.Int(0);
    // The first row of a type wins; the effects of a repeated row are dropped with it.
    if (m_EffectTypes.contains(typeId)) {
      ReportTableProblem(TableProblem::Warning().InRow(r).WithId(typeId),
                         "配置文件 %s 效果类型重复,效果类型ID:%d", kSaintWeaponSoulETableFile,
                         typeId);
      continue;
    }
    SaintWeaponSoulEType& type = m_EffectTypes[typeId];
    type.typeId = typeId;
    type.count = row.Int(2);
    // The effects follow from column 3; a row may list fewer than its count.
    for (int b = 0; b < type.count && b < row.CellCount() - 3; ++b) {
      // With a count of 3 in a row of 5 cells, only columns 3 and 4 are read: two ids are listed,
      // while count stays 3.
      const int effectId = row.Int(b + 3);
      type.effectIds.push_back(effectId);
      // Positions count from 1. An effect id listed under several types ends up with the last one
      // read.
      m_Effects[effectId] = SaintWeaponSoulEffect{typeId, b + 1, type.count};
    }
  }
  return 1;
}

// Levels count from 0 here, unlike those of the trained items.
const WeaponSoulLevel* CConfigWeaponSoul::GetWeaponSoulDev(int id, int level) const {
  if (level < 0 || level >= WeaponSoulDevRecord::kLevelCount) return nullptr;
  const auto found = m_Souls.find(id);
  return found != m_Souls.end() ? &found->second.levels[level] : nullptr;
}

const SaintWeaponSoulEType* CConfigWeaponSoul::GetSaintWeaponSoulEType(int typeId) const {
  const auto found = m_EffectTypes.find(typeId);
  return found != m_EffectTypes.end() ? &found->second : nullptr;
}

const SaintWeaponSoulEffect* CConfigWeaponSoul::GetSaintWeaponSoulEffect(int effectId) const {
  const auto found = m_Effects.find(effectId);
  return found != m_Effects.end() ? &found->second : nullptr;
}

// ---- Gems ----

int CConfigEquipDiamond::Create() {
  return LoadTableFile(GetFileName(), this, LoadFailure::Silent);
}

int CConfigEquipDiamond::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  return Parse(table);
}

const char* CConfigEquipDiamond::GetFileName() const { return kEquipDiamondFile; }

// Reading starts at row 0, so the first row is a gem too. A duplicate id fails the load, with the
// gems read before it still in the table.
int CConfigEquipDiamond::Parse(IScriptTable* table) {
  if (table == nullptr) return 0;
  m_Gems.clear();
  for (int r = 0; r < table->GetCount(); ++r) {
    IScriptTable* cells = RowAt(table, r);
    if (cells == nullptr) continue;
    const ColumnRow row(cells);
    EquipDiamondRecord record{};
    record.id = row.Int(0);
    // Level and series are narrowed to one byte, so only 0 to 255 survive unchanged.
    record.level = static_cast<std::uint8_t>(row.Int(2));
    record.series = static_cast<std::uint8_t>(row.Int(3));
    record.col4 = row.Int(4);
    for (int i = 0; i < 12; ++i) record.values[i] = row.Int(5 + i);
    if (!m_Gems.try_emplace(record.id, record).second) {
      ReportTableProblem(TableProblem::Error().InRow(r).WithId(record.id),
                         "配置文件 %s 宝石ID= %d, 重复", GetFileName(), record.id);
      return 0;
    }
  }
  return 1;
}

// Gems are keyed by id, so a search by col4 has to walk them; the first match is returned.
const EquipDiamondRecord* CConfigEquipDiamond::FindEquipDiamond(int value) const {
  for (const auto& [id, gem] : m_Gems) {
    if (gem.col4 == value) return &gem;
  }
  return nullptr;
}

const EquipDiamondRecord* CConfigEquipDiamond::GetEquipDiamond(int id) const {
  const auto found = m_Gems.find(id);
  return found != m_Gems.end() ? &found->second : nullptr;
}

// The next gem is in the same series exactly one level higher. A gap in the levels, like the top
// level, answers null.
const EquipDiamondRecord* CConfigEquipDiamond::GetNextEquipDiamond(int id) const {
  const EquipDiamondRecord* gem = GetEquipDiamond(id);
  if (gem == nullptr) return nullptr;
  for (const auto& [otherId, other] : m_Gems) {
    if (other.series == gem->series && other.level == gem->level + 1) return &other;
  }
  return nullptr;
}

// Answers -1 for an unknown gem. The search starts from the gem's own level, so a gem alone in its
// series answers that level.
int CConfigEquipDiamond::GetEquipDiamondMaxLevel(int id) const {
  const EquipDiamondRecord* gem = GetEquipDiamond(id);
  if (gem == nullptr) return -1;
  int maxLevel = gem->level;
  for (const auto& [otherId, other] : m_Gems) {
    if (other.series == gem->series) maxLevel = std::max<int>(maxLevel, other.level);
  }
  return maxLevel;
}
