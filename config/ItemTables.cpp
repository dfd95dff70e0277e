/*
 * Reads the goods of five files into one map by id, works out the enhancement levels of each
 * equipment row, and keeps three smaller lookup tables. A Create call has files loaded with the
 * table object as receiver, and OnScriptLoad turns their cells into records. The goods getters
 * answer an unknown or unfitting id with a default record, while the smaller tables answer with 0
 * or null. CalcEquipProps combines the equipment records with the goods an actor wears.
 * GetEquipmentZLValue reads equipment through the published configuration manager, so it gives 0
 * until one is published.
 */
#include "config/ItemTables.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "config/ConfigManager.h"
#include "config/ScriptCell.h"
#include "config/TableProblem.h"
#include "config/TableRows.h"
#include "interfaces/ContainerClient.h"
#include "interfaces/EffectClient.h"
#include "interfaces/Global.h"

namespace {

// The five goods names serve twice: Create loads by them and OnScriptLoad recognizes the file by
// them.
constexpr const char* kEquipmentFile = "Data\\Scp\\Equipment.cse";
constexpr const char* kMedicamentFile = "Data\\Scp\\Medicament.cse";
constexpr const char* kWarrantFile = "Data\\Scp\\Warrant.cse";
constexpr const char* kValuablesFile = "Data\\Scp\\Valuables.cse";
constexpr const char* kXiuyanDutiesFile = "Data\\Scp\\XiuyanDuties.cse";
constexpr const char* kGoodsSoundFile = "Data\\Scp\\GoodsSound.cse";
constexpr const char* kEquipmentZLFile = "data\\scp\\EquipmentZL.cse";
constexpr const char* kEquipmentZLSuiteFile = "data\\scp\\EquipmentZLSuite.cse";

// Columns first, first + 1, ... into the values.
template <std::size_t N>
void ReadIntsAt(const ColumnRow& row, int first, std::int32_t (&values)[N]) {
  for (std::size_t i = 0; i < N; ++i) values[i] = IntAt(row, first + static_cast<int>(i));
}

// The part the five goods files have in common; what belongs to one kind starts at column 27.
// Column 2 lands in values[0], the goods class the typed getters test.
void ReadGoodsColumns(const ColumnRow& row, GoodsRecord& goods) {
  goods.id = IntAt(row, 0);
  CopyTextAt(row, 1, goods.name);
  ReadIntsAt(row, 2, goods.values);
  CopyTextAt(row, 17, goods.description);
  ReadIntsAt(row, 18, goods.moreValues);
}

void ReadEquipmentColumns(const ColumnRow& row, EquipmentRecord& equipment) {
  ReadGoodsColumns(row, equipment.goods);
  ReadIntsAt(row, 27, equipment.equipValues);
  ReadIntsAt(row, 46, equipment.moreEquipValues);
  for (int i = 0; i < 10; ++i) {
    // The first pair stands apart in columns 44 and 45. The other nine run from 70 and 71 (i = 1)
    // to 86 and 87 (i = 9), right before lastValues.
    equipment.pairFirst[i] = IntAt(row, i == 0 ? 44 : 68 + 2 * i);
    equipment.pairSecond[i] = IntAt(row, i == 0 ? 45 : 69 + 2 * i);
  }
  ReadIntsAt(row, 88, equipment.lastValues);
}

// Levels 1 to 9 from level 0: each positive enhanced value grows by a share of its level-0
// value and a fixed step, rounded; a value of 0 or less stays 0.
void DeriveEnhancementLevels(std::array<EquipmentRecord, EquipmentRecord::kLevels>& levels) {
  // Indexed by level; entry 0 is unused because the loop starts at 1. A level-0 value of 100
  // becomes 106 at level 1 (100 + 5 + 1 + 0.5, cut) and 113 at level 2 (106 + 6 + 1 + 0.5, cut).
  static constexpr double kShare[EquipmentRecord::kLevels] = {0,    0.05, 0.06, 0.07, 0.08,
                                                              0.09, 0.10, 0.12, 0.14, 0.17};
  static constexpr int kStep[EquipmentRecord::kLevels] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5};
  const int first = EquipmentRecord::EquipValue(kEnhancedFirstColumn);
  for (int level = 1; level < EquipmentRecord::kLevels; ++level) {
    // The whole record is copied first, so columns outside the enhanced range are the same at
    // every level. Growth starts from the previous level's rounded value, so the levels have to be
    // built in ascending order.
    levels[level] = levels[level - 1];
    for (int field = first; field < first + kEnhancedColumnCount; ++field) {
      const int previous = levels[level - 1].equipValues[field];
      // Level 0 keeps a negative value as read; the levels above it get 0.
      if (previous <= 0) {
        levels[level].equipValues[field] = 0;
        continue;
      }
      const double grown =
          previous + levels[0].equipValues[field] * kShare[level] + kStep[level] + 0.5;
      // Huge values stop at the largest integer instead of overflowing.
      levels[level].equipValues[field] =
          grown >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(grown);
    }
  }
}

// Folds ASCII letters only, and a slash does not match a backslash.
bool SameFileName(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(*a) != lower(*b)) return false;
  }
  // The loop ends when either name does, so this holds only if both end together: a name that is a
  // prefix of the other does not match.
  return *a == *b;
}

// Reduces keys modulo 256: 257 becomes 1 and -1 becomes 255. Storing and looking up both go
// through it, so they agree.
std::uint8_t LowByte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

}  // namespace

// ---- CConfigGoods ----

int CConfigGoods::Create() {
  // The order matters for ids found in more than one file, since the first row read keeps the id.
  // After a failure the goods already read stay.
  for (const char* file :
       {kEquipmentFile, kMedicamentFile, kWarrantFile, kValuablesFile, kXiuyanDutiesFile}) {
    if (!LoadTableFile(file, this)) return 0;
  }
  return 1;
}

// The file name decides which record type the rows become. A known file returns 1 even when some
// of its rows were skipped; an unknown name returns 0.
int CConfigGoods::OnScriptLoad(IScriptTable* table, IResDocument*, const char* fileName) {
  if (table == nullptr || fileName == nullptr) return 0;
  static constexpr std::pair<const char*, GoodsFile> kFiles[] = {
      {kEquipmentFile, GoodsFile::Equipment},       {kMedicamentFile, GoodsFile::Medicament},
      {kWarrantFile, GoodsFile::Warrant},           {kValuablesFile, GoodsFile::Valuables},
      {kXiuyanDutiesFile, GoodsFile::XiuyanDuties},
  };
  for (const auto& [name, file] : kFiles) {
    if (SameFileName(fileName, name)) {
      ReadRows(table, file);
      return 1;
    }
  }
  return 0;
}

// The goods stay as first loaded: modules keep pointers to them.
int CConfigGoods::OnScriptReload(IScriptTable*, IResDocument*, const char*) { return 0; }

void CConfigGoods::ReadRows(IScriptTable* table, GoodsFile file) {
  const int rows = table->GetCount();
  // Row 0 is passed over here and in the sound table, while the two ZL tables read from row 0.
  for (int r = 1; r < rows; ++r) {
    IScriptTable* cells = RowAt(table, r);
    if (cells == nullptr) continue;
    const ColumnRow row(cells);
    const int id = IntAt(row, 0);
    // Ids are shared by all five files, so a repeat can come from another file. The first row
    // wins, and the later one is reported and dropped before anything is built for it.
    if (m_goods.contains(id)) {
      ReportTableProblem(TableProblem::Warning().InRow(r).WithId(id), "警告：物品ID出现重复！[%d]",
                         id);
      continue;
    }
    Entry entry{file, GoodsRecord{}};
    switch (file) {
      case GoodsFile::Equipment: {
        // Held by pointer, so an entry of another kind does not need room for all the equipment
        // levels.
        auto levels = std::make_unique<EquipmentLevels>();
        ReadEquipmentColumns(row, (*levels)[0]);
        DeriveEnhancementLevels(*levels);
        entry.record = std::move(levels);
        break;
      }
      case GoodsFile::Medicament: {
        MedicamentRecord medicament{};
        ReadGoodsColumns(row, medicament.goods);
        ReadIntsAt(row, 27, medicament.medicamentValues);
        // Medicament rows alone set goods.extra; for the other kinds it keeps its initial value.
        medicament.goods.extra = IntAt(row, 32);
        entry.record = medicament;
        break;
      }
      case GoodsFile::XiuyanDuties: {
        XiuyanDutiesRecord duties{};
        ReadGoodsColumns(row, duties.goods);
        ReadIntsAt(row, 27, duties.dutyValues);
        entry.record = duties;
        break;
      }
      // Both kinds are stored as a plain GoodsRecord, so the record type cannot tell them apart
      // and their getters go by the goods class.
      case GoodsFile::Warrant:
      case GoodsFile::Valuables: {
        GoodsRecord goods{};
        ReadGoodsColumns(row, goods);
        entry.record = goods;
        break;
      }
    }
    m_goods.emplace(id, std::move(entry));
  }
}

const CConfigGoods::Entry* CConfigGoods::Find(int id) const {
  const auto found = m_goods.find(id);
  return found != m_goods.end() ? &found->second : nullptr;
}

// Finds the common part whatever the record type. For equipment the level-0 record will do,
// because the levels share the same goods columns. The result is not null, so callers can read it
// at once.
const GoodsRecord* CConfigGoods::GetGoods(int id) const {
  const Entry* entry = Find(id);
  if (entry == nullptr) return &m_defaultGoods;
  return std::visit(
      [](const auto& record) -> const GoodsRecord* {
        using Record = std::decay_t<decltype(record)>;
        if constexpr (std::is_same_v<Record, GoodsRecord>) {
          return &record;
        } else if constexpr (std::is_same_v<Record, std::unique_ptr<EquipmentLevels>>) {
          return &(*record)[0].goods;
        } else {
          return &record.goods;
        }
      },
      entry->record);
}

// An equipment record only where an equipment row was read: a row of another file has no
// levels to hand out, whatever its goods class says.
const EquipmentRecord* CConfigGoods::GetEquipment(int id, int level) const {
  const Entry* entry = Find(id);
  // The level is checked before it is used as an index into the levels.
  if (entry == nullptr || level < 0 || level >= EquipmentRecord::kLevels) {
    return &m_defaultEquipment;
  }
  const auto* levels = std::get_if<std::unique_ptr<EquipmentLevels>>(&entry->record);
  if (levels == nullptr) return &m_defaultEquipment;
  const EquipmentRecord& record = (**levels)[level];
  // The second condition: the row's own class has to say equipment too, or the default is
  // returned.
  return record.goods.values[0] == goods_class::Equipment ? &record : &m_defaultEquipment;
}

// Likewise a medicament record only where a medicament row was read.
const MedicamentRecord* CConfigGoods::GetMedicament(int id) const {
  const Entry* entry = Find(id);
  if (entry == nullptr) return &m_defaultMedicament;
  const auto* record = std::get_if<MedicamentRecord>(&entry->record);
  if (record == nullptr) return &m_defaultMedicament;
  return record->goods.values[0] == goods_class::Medicament ? record : &m_defaultMedicament;
}

// Tests the class alone, not the file the row came from; that works because GetGoods yields a
// GoodsRecord for any kind.
const GoodsRecord* CConfigGoods::GetWarrant(int id) const {
  const GoodsRecord* goods = GetGoods(id);
  return goods->values[0] == goods_class::Warrant ? goods : &m_defaultWarrant;
}

const GoodsRecord* CConfigGoods::GetValuables(int id) const {
  const GoodsRecord* goods = GetGoods(id);
  return goods->values[0] == goods_class::Valuables ? goods : &m_defaultValuables;
}

// The totals must have room for 44 values. A return of 0 leaves them untouched, because they are
// cleared after the last check; from there on the result is 1, even when nothing is worn.
int CConfigGoods::CalcEquipProps(IGlobal* global, IGameActor* actor, int* totals) const {
  if (actor == nullptr || totals == nullptr || global == nullptr) return 0;
  IContainerMgr* containers = global->GetContainerMgr();
  if (containers == nullptr) return 0;
  IContainerHolder* holder = containers->GetContainerHolder(container_kind::Equipment);
  if (holder == nullptr) return 0;
  IContainer* worn = holder->FindContainer(actor->GetActorId());
  if (worn == nullptr) return 0;
  IEffectFactory* effects = global->GetEffectFactory();
  if (effects == nullptr) return 0;

  static constexpr int kTotals = 44;
  std::fill(totals, totals + kTotals, 0);
  // The properties that equipment adds up; the others work elsewhere.
  static constexpr std::array<bool, kTotals> kSummed = [] {
    std::array<bool, kTotals> summed{};
    for (const int index : {1, 2, 3, 4, 5, 6, 16, 20, 21, 22, 23, 24, 25, 26, 27, 42, 43}) {
      summed[index] = true;
    }
    return summed;
  }();
  // One packed code holds both an index and a value. The range test comes before kSummed is read,
  // so an index outside 1 to 43 is ignored like one that is not summed.
  const auto addProperty = [&](int code) {
    const int index = effects->DecodeIndex(code);
    if (index >= 1 && index < kTotals && kSummed[index])
      totals[index] += effects->DecodeValue(code);
  };
  // Half of each (low, high) pair, truncated toward zero, goes to its total.
  static constexpr std::pair<int, int> kPairs[] = {{35, 6}, {39, 16}, {37, 24}, {41, 26}};

  // Positions outside 5 to 12 do not count, and an empty position or a handle without goods is
  // skipped.
  for (int position = 5; position <= 12; ++position) {
    IContainerItem* item = worn->GetItemAt(position);
    if (item == nullptr) continue;
    IGoods* goods = containers->FindGoods(item->GetGoodsHandle());
    if (goods == nullptr) continue;
    // Needs no null check: a bad level or goods that are not equipment give the default record,
    // whose values are then added.
    const EquipmentRecord* equipment = GetEquipment(goods->GetGoodsID(), goods->GetEnhanceLevel());
    // Totals 6, 16, 24 and 26 are in kSummed too, so they collect both these halves and the
    // decoded properties.
    for (const auto& [column, total] : kPairs) {
      const int low = equipment->equipValues[EquipmentRecord::EquipValue(column)];
      const int high = equipment->equipValues[EquipmentRecord::EquipValue(column + 1)];
      // Added in long long so that two large values cannot overflow. 10 and 15 give 12; -4 and 1
      // give -1.
      totals[total] += static_cast<int>((static_cast<long long>(low) + high) / 2);
    }
    for (int index = 0; index < 10; ++index) {
      if (IGoodsProperty* property = goods->GetProperty(index)) addProperty(property->GetCode());
    }
    // The extra property sits outside the ten slots and is added by the same rules.
    addProperty(goods->GetExtraPropertyCode());
  }
  return 1;
}

// ---- CConfigGoodsSound ----

int CConfigGoodsSound::Create() { return LoadTableFile(kGoodsSoundFile, this); }

int CConfigGoodsSound::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  if (table == nullptr) return 0;
  // Cleared first, so a reload replaces the sounds instead of mixing old and new.
  m_sounds.clear();
  const int rows = table->GetCount();
  for (int r = 1; r < rows; ++r) {
    IScriptTable* cells = RowAt(table, r);
    if (cells == nullptr) continue;
    const ColumnRow row(cells);
    GoodsSoundRecord record{};
    // The id stands in column 1 here, not in column 0. A later row with the same id replaces the
    // earlier one, the reverse of the goods.
    record.id = IntAt(row, 1);
    ReadIntsAt(row, 3, record.sound);
    m_sounds.insert_or_assign(record.id, record);
  }
  return 1;
}

int CConfigGoodsSound::GetGoodsSound(int id, int which) const {
  // Bounds the index into the sound array; an unknown id gives 0 as well.
  if (which < 0 || which >= 7) return 0;
  const auto found = m_sounds.find(id);
  return found != m_sounds.end() ? found->second.sound[which] : 0;
}

// ---- CConfigEquipmentZL ----

int CConfigEquipmentZL::Create() { return LoadTableFile(kEquipmentZLFile, this); }

int CConfigEquipmentZL::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  if (table == nullptr) return 0;
  m_values.clear();
  const int rows = table->GetCount();
  for (int r = 0; r < rows; ++r) {
    IScriptTable* cells = RowAt(table, r);
    if (cells == nullptr) continue;
    const ColumnRow row(cells);
    // Rows whose keys differ only above the low byte share one entry, and the last of them stays.
    const std::array<std::uint8_t, 3> key = {LowByte(IntAt(row, 0)), LowByte(IntAt(row, 1)),
                                             LowByte(IntAt(row, 2))};
    Values values{};
    for (int i = 0; i < 6; ++i) values[i] = IntAt(row, 3 + i);
    m_values.insert_or_assign(key, values);
  }
  return 1;
}

// Six values from columns 3 to 8, or null. The pointer leads into the table, so the next load ends
// it.
const int* CConfigEquipmentZL::GetEquipmentZL(int key1, int key2, int key3) const {
  const auto found = m_values.find({LowByte(key1), LowByte(key2), LowByte(key3)});
  return found != m_values.end() ? found->second.data() : nullptr;
}

// Adds a quality bonus to a base value of the level-0 record. With a base of 40, quality 2 gives
// 50 and quality 3 gives 55; quality 4 has no bonus and gives 40. The low byte counts, so 259 acts
// as 3.
int CConfigEquipmentZL::GetEquipmentZLValue(int quality, int equipmentId) const {
  IConfigManager* published = CConfigManager::GetPublished();
  if (published == nullptr) return 0;
  const EquipmentRecord* equipment = published->GetEquipment(equipmentId, 0);
  // CConfigGoods answers an unknown id with a default record rather than null, so a record with id
  // 0 is treated as no equipment too.
  if (equipment == nullptr || equipment->goods.id == 0) return 0;
  static constexpr int kQualityBonus[] = {0, 0, 10, 15};  // qualities 1, 2, 3
  const int grade = LowByte(quality);
  return equipment->lastValues[kRefinementBaseValue] + (grade <= 3 ? kQualityBonus[grade] : 0);
}

// ---- CConfigEquipmentZLSuite ----

int CConfigEquipmentZLSuite::Create() { return LoadTableFile(kEquipmentZLSuiteFile, this); }

int CConfigEquipmentZLSuite::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  if (table == nullptr) return 0;
  m_values.clear();
  const int rows = table->GetCount();
  for (int r = 0; r < rows; ++r) {
    IScriptTable* cells = RowAt(table, r);
    if (cells == nullptr) continue;
    const ColumnRow row(cells);
    const std::array<std::uint8_t, 2> key = {LowByte(IntAt(row, 0)), LowByte(IntAt(row, 1))};
    // Stored in reverse: column 3 becomes the first value and column 2 the second.
    m_values.insert_or_assign(key, Values{IntAt(row, 3), IntAt(row, 2)});
  }
  return 1;
}

// Gives the pair in stored order, column 3 before column 2, or null. As above, the pointer lasts
// until the next load.
const int* CConfigEquipmentZLSuite::GetEquipmentZLSuite(int key1, int key2) const {
  const auto found = m_values.find({LowByte(key1), LowByte(key2)});
  return found != m_values.end() ? found->second.data() : nullptr;
}
