#include "config/CharacterTables.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "config/ConfigManager.h"
#include "config/ScriptCell.h"
#include "config/TableProblem.h"
#include "config/TableRows.h"

namespace {

constexpr const char* kActorExpFile = "Data\\Scp\\actorexp.cse";
constexpr const char* kActorHeadResFile = "Data\\Scp\\actorheadres.cse";
constexpr const char* kAvatarTransferFile = "Data\\Scp\\avatartransfer.cse";
constexpr const char* kCastellanGownFile = "Data\\Scp\\CastellanGown.cse";
constexpr const char* kCreatureNudeFile = "Data\\Scp\\CreatureNude.res";
constexpr const char* kMonsterFile = "Data\\Scp\\monster.cse";
constexpr const char* kExpDegressionFile = "Data\\Scp\\ExpDegression.cse";

// The experience degression axis: entry k is the level difference k - 15; rows 0 to 138 are
// kept under their own key, the rows 0 to 99 of the second set after them.
constexpr int kDegressionEntries = 17;
constexpr int kLowestDifference = -15;
constexpr int kHighestDifference = 1;
constexpr int kExpDegressionRows = 139;
constexpr int kExpDegressionExRows = 100;

}  // namespace

// Actor experience: level (column 1) -> experience (column 2), data from row 1.

int CConfigActorExp::Create() {
  m_experience.Clear();
  return LoadTableFile(kActorExpFile, this);
}

int CConfigActorExp::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  if (table == nullptr) return 0;
  m_experience.Clear();
  ForEachRow(table, 1, [this](const ColumnRow& row) {
    m_experience.Assign(IntAt(row, 1), IntAt(row, 2));
  });
  m_experience.Finish();
  return 1;
}

int CConfigActorExp::GetActorExp(int level) const {
  const int* found = m_experience.Find(level);
  return found != nullptr ? *found : 0;
}

// Actor head resources: columns 0 to 8 of every data row from row 1, in file order.

int CConfigActorHeadRes::Create() { return LoadTableFile(kActorHeadResFile, this); }

int CConfigActorHeadRes::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  if (table == nullptr) return 0;
  m_records.clear();
  ForEachRow(table, 1, [this](const ColumnRow& row) {
    ActorHeadResRecord& record = m_records.emplace_back();
    record.key1 = IntAt(row, 0);
    record.key2 = IntAt(row, 1);
    record.id = IntAt(row, 2);
    for (int i = 0; i < 6; ++i) record.resources[i] = IntAt(row, 3 + i);
  });
  return 1;
}

int CConfigActorHeadRes::GetActorHeadRes(int id, int which) const {
  if (which < 0 || which > 5) return 0;
  const auto found =
      std::find_if(m_records.begin(), m_records.end(),
                   [id](const ActorHeadResRecord& record) { return record.id == id; });
  return found != m_records.end() ? found->resources[which] : 0;
}

std::vector<int>& CConfigActorHeadRes::GetActorHeadResList(std::vector<int>& list, int key1,
                                                           int key2) const {
  list.clear();
  for (const ActorHeadResRecord& record : m_records) {
    if (record.key1 == key1 && record.key2 == key2) list.push_back(record.id);
  }
  return list;
}

// Avatar transfer: id (column 1) -> record, every row from row 0 (a header row is kept as id 0).

int CConfigAvatarTransfer::Create() {
  m_records.clear();
  return LoadTableFile(kAvatarTransferFile, this);
}

int CConfigAvatarTransfer::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  if (table == nullptr) return 0;
  m_records.clear();
  ForEachRow(table, 0, [this](const ColumnRow& row) {
    AvatarTransferRecord record{};
    record.id = IntAt(row, 1);
    for (int i = 0; i < 5; ++i) record.values[i] = IntAt(row, 2 + i);
    record.column7 = IntAt(row, 7);
    record.column8 = IntAt(row, 8);
    m_records.insert_or_assign(record.id, record);
  });
  return 1;
}

int CConfigAvatarTransfer::GetAvatarTransfer(int id, int which, int* value) const {
  const auto found = m_records.find(id);
  if (found == m_records.end()) return 0;
  if (value != nullptr) *value = found->second.column8;
  return which >= 1 && which <= 5 ? found->second.values[which - 1] : 0;
}

// Castellan gowns: value [i][j][k] is the cell of row k (the first row included) and column
// (i - 1) * 5 + j, for i and j 1 to 5; index 0 stays zero.

int CConfigCastellanGown::Create() { return LoadTableFile(kCastellanGownFile, this); }

int CConfigCastellanGown::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  if (table == nullptr) return 0;
  m_gowns = {};
  for (int k = 0; k < kValues; ++k) {
    IScriptTable* cells = RowAt(table, k);
    if (cells == nullptr) continue;
    const ColumnRow row(cells);
    for (int i = 1; i < kIndices; ++i) {
      for (int j = 1; j < kIndices; ++j) m_gowns[i][j][k] = IntAt(row, (i - 1) * 5 + j);
    }
  }
  return 1;
}

const int* CConfigCastellanGown::GetCastellanGown(int first, int second) const {
  if (first < 0 || first >= kIndices || second < 0 || second >= kIndices) return nullptr;
  return m_gowns[first][second].data();
}

// Naked-body parts: the root's children are the occupations, their children the parts. The
// whole start-up depends on this file, so a missing key or a number out of range refuses it.
// It is read into a fresh set, so a refused file leaves nothing half read.

int CConfigCreatureNude::Create() { return LoadTableFile(kCreatureNudeFile, this); }

int CConfigCreatureNude::OnScriptLoad(IScriptTable*, IResDocument* document, const char*) {
  if (document == nullptr) return 0;
  IResNode* root = document->GetRoot();
  if (root == nullptr) return 0;
  Occupations occupations{};
  for (int i = 0; i < root->GetChildCount(); ++i) {
    IResNode* node = root->GetChild(i);
    if (node == nullptr) break;
    int occupation = 0;
    int attackSound = 0;
    int hitSound = 0;
    if (!node->GetInt("occupation", &occupation, 0) ||
        !node->GetInt("freeweaponattacksoundid", &attackSound, 0) ||
        !node->GetInt("freeweaponbehitsoundid", &hitSound, 0)) {
      return 0;
    }
    if (occupation < 0 || occupation >= kOccupations) return 0;
    Occupation& target = occupations[occupation];
    target.attackSound = attackSound;
    target.hitSound = hitSound;
    for (int p = 0; p < node->GetChildCount(); ++p) {
      IResNode* partNode = node->GetChild(p);
      if (partNode == nullptr) return 0;
      int part = 0;
      int man = 0;
      int woman = 0;
      int manShow = 0;
      int womanShow = 0;
      if (!partNode->GetInt("partid", &part, 0) || !partNode->GetInt("manpartresid", &man, 0) ||
          !partNode->GetInt("womanpartresid", &woman, 0) ||
          !partNode->GetInt("manpartresidshow", &manShow, 0) ||
          !partNode->GetInt("womanpartresidshow", &womanShow, 0)) {
        return 0;
      }
      if (part < 0 || part >= kParts) return 0;
      target.parts[part][0] = man;
      target.parts[part][1] = woman;
      target.showParts[part][0] = manShow;
      target.showParts[part][1] = womanShow;
    }
  }
  m_occupations = occupations;
  return 1;
}

// The part resources are fixed for the session.
int CConfigCreatureNude::OnScriptReload(IScriptTable*, IResDocument*, const char*) { return 0; }

int CConfigCreatureNude::PartValue(const Occupations& occupations, bool show, int occupation,
                                   int part, int sex) {
  if (occupation < 0 || occupation >= kOccupations || part < 0 || part >= kParts) return 0;
  if (sex != 1 && sex != 2) return 0;
  const Occupation& source = occupations[occupation];
  return show ? source.showParts[part][sex - 1] : source.parts[part][sex - 1];
}

int CConfigCreatureNude::GetNudePartResId(int occupation, int part, int sex) const {
  return PartValue(m_occupations, false, occupation, part, sex);
}

int CConfigCreatureNude::GetNudePartShowResId(int occupation, int part, int sex) const {
  return PartValue(m_occupations, true, occupation, part, sex);
}

void CConfigCreatureNude::GetFreeWeaponSound(int occupation, int* attackSound,
                                             int* hitSound) const {
  if (occupation < 0 || occupation >= kOccupations) return;
  if (attackSound != nullptr) *attackSound = m_occupations[occupation].attackSound;
  if (hitSound != nullptr) *hitSound = m_occupations[occupation].hitSound;
}

// Monsters: id (column 1) -> name (column 0) and the values of columns 1 to 48, from row 1.

int CConfigMonster::Create() {
  m_monsters.clear();
  return LoadTableFile(kMonsterFile, this);
}

int CConfigMonster::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  if (table == nullptr) return 0;
  m_monsters.clear();
  ForEachRow(table, 1, [this](const ColumnRow& row) {
    MonsterRecord record{};
    CopyTextAt(row, 0, record.name);
    for (int i = 0; i < 48; ++i) record.values[i] = IntAt(row, 1 + i);
    m_monsters.insert_or_assign(record.values[0], record);
  });
  return 1;
}

// The modules keep pointers to monster records for the whole session.
int CConfigMonster::OnScriptReload(IScriptTable*, IResDocument*, const char*) { return 0; }

const MonsterRecord* CConfigMonster::GetMonster(int id) const {
  const auto found = m_monsters.find(id);
  return found != m_monsters.end() ? &found->second : &m_default;
}

// Experience degression: row key (column 1) -> factors; columns 2 to 17 are thousandths,
// column 18 a plain factor. Data from row 1.

int CConfigExpDegression::Create() {
  m_records.clear();
  return LoadTableFile(kExpDegressionFile, this);
}

int CConfigExpDegression::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  if (table == nullptr) return 0;
  m_records.clear();
  ForEachRow(table, 1, [this](const ColumnRow& row) {
    ExpDegressionRecord record{};
    for (int k = 0; k < kDegressionEntries - 1; ++k) {
      record.entries[k] = static_cast<float>(IntAt(row, k + 2)) / 1000.0f;
    }
    record.entries[kDegressionEntries - 1] =
        static_cast<float>(IntAt(row, kDegressionEntries - 1 + 2));
    m_records.insert_or_assign(IntAt(row, 1), record);
  });
  return 1;
}

float CConfigExpDegression::Factor(int key, int levelDifference) const {
  const auto found = m_records.find(key);
  if (found == m_records.end()) return 0.0f;
  const int difference = std::clamp(levelDifference, kLowestDifference, kHighestDifference);
  return found->second.entries[difference - kLowestDifference];
}

float CConfigExpDegression::GetExpDegression(int row, int levelDifference) const {
  if (row < 0 || row >= kExpDegressionRows) return 0.0f;
  return Factor(row, levelDifference);
}

float CConfigExpDegression::GetExpDegressionEx(int row, int levelDifference) const {
  if (row < 0 || row >= kExpDegressionExRows) return 0.0f;
  return Factor(row + kExpDegressionRows, levelDifference);
}
