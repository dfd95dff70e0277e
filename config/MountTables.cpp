/*
 * Fills two maps keyed by id from script tables and answers lookups from them. Create empties the
 * map and passes the object to LoadTableFile, and OnScriptLoad then turns the rows, from row 0 on,
 * into fixed-size records. When two rows share an id, the later one replaces the earlier.
 */
#include "config/MountTables.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "config/ConfigManager.h"
#include "config/ScriptCell.h"
#include "config/TableProblem.h"
#include "config/TableRows.h"

namespace {

constexpr const char* kHorseFile = "data\\scp\\horse.cse";
constexpr const char* kHorseAvatarFile = "data\\scp\\horseavatar.cse";

}  // namespace

// Horses: a header row is read like any other (its texts read as 0 in number columns), so it
// stands as horse 0 with the header's texts.

int CConfigHorse::Create() {
  m_horses.clear();
  return LoadTableFile(kHorseFile, this);
}

int CConfigHorse::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  // This check comes before the clear, so a call without a table keeps the horses already held.
  if (table == nullptr) return 0;
  m_horses.clear();
  ForEachRow(table, 0, [this](const ColumnRow& row) {
    HorseRecord record{};
    record.id = IntAt(row, 0);
    CopyTextAt(row, 1, record.name);
    for (int i = 0; i < 8; ++i) record.values[i] = IntAt(row, 2 + i);
    CopyTextAt(row, 10, record.description);
    record.moreValues[0] = IntAt(row, 11);
    record.moreValues[1] = IntAt(row, 12);
    m_horses.insert_or_assign(record.id, record);
  });
  return 1;
}

// The pointer leads into m_horses and dangles once the next load clears the map; null means no
// such horse.
const HorseRecord* CConfigHorse::GetHorse(int id) const {
  const auto found = m_horses.find(id);
  return found != m_horses.end() ? &found->second : nullptr;
}

// Horse avatars: id (column 1) and six (key, avatar) pairs from columns 2 to 13.

int CConfigHorseAvatar::Create() {
  m_avatars.clear();
  return LoadTableFile(kHorseAvatarFile, this);
}

int CConfigHorseAvatar::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  if (table == nullptr) return 0;
  m_avatars.clear();
  ForEachRow(table, 0, [this](const ColumnRow& row) {
    HorseAvatarRecord record{};
    record.id = IntAt(row, 1);
    for (int i = 0; i < 6; ++i) {
      // Pair i takes columns 2 + 2i and 3 + 2i, so pair 5 reads columns 12 and 13.
      record.pairs[i].key = IntAt(row, 2 + 2 * i);
      record.pairs[i].avatar = IntAt(row, 3 + 2 * i);
    }
    m_avatars.insert_or_assign(record.id, record);
  });
  return 1;
}

CConfigHorseAvatar::~CConfigHorseAvatar() = default;

int CConfigHorseAvatar::GetHorseAvatar(int id, int key) const {
  const auto found = m_avatars.find(id);
  if (found == m_avatars.end()) return 0;
  for (const HorseAvatarPair& pair : found->second.pairs) {
    if (pair.key == key) return pair.avatar;
  }
  // The caller cannot tell an absent key from a pair whose avatar is 0.
  return 0;
}
