/*
 * Reads the malls, the sale table, the fragment exchanges and the clan positions from script
 * tables into keyed containers and looks records up in them. The malls and the sale table share
 * one row layout and the helpers that read it, but judge bad rows differently: an oversized pack
 * is a warning in a mall and ends the load in the sale table. Each Parse clears its container
 * before the first row, so a load that returns 0 on a bad row leaves the rows stored before it.
 * Returned pointers lead into the containers and do not outlive the next load.
 */
#include "config/SaleTables.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "config/ConfigManager.h"
#include "config/ScriptCell.h"
#include "config/TableProblem.h"
#include "config/TableRows.h"

namespace {

constexpr char kWQTradeFile[] = "Data\\Scp\\WQTrade.cse";
constexpr char kFragmentExchangeFile[] = "Data\\Scp\\FragmentExchange.cse";
constexpr char kClanPosFile[] = "Data\\Scp\\ClanPosCfg.cse";

// Mall i + 1 is read from file i.
constexpr std::array<const char*, CConfigMall::kMallCount> kMallFiles = {
    "Data\\Scp\\AnnualMall.cse",
    "Data\\Scp\\CrossSvrMall.cse",
    "Data\\Scp\\DuihuanMall.cse",
    "Data\\Scp\\XmasMall.cse",
    "Data\\Scp\\honourtradeitem.cse",
    "Data\\Scp\\DDGB_Mall.cse",
    "Data\\Scp\\Sground_Low_Honour_Mall.cse",
    "Data\\Scp\\Sground_High_Honour_Mall.cse",
};

// A sale's materials start at column 19, three columns each: item, col20, count.
constexpr int kFirstMaterialColumn = 19;

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // Folds only the ASCII letters A to Z; other bytes must match exactly.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  // The size test must come first: std::equal reads as many characters of b as a has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [&lower](char x, char y) { return lower(x) == lower(y); });
}

// The mall (1..8) a file belongs to, 0 for none.
int MallOf(std::string_view fileName) {
  // A match at index 3 returns mall 4, whatever its letter case. Separators are compared as they
  // are, so a path with forward slashes matches no file.
  for (std::size_t i = 0; i < kMallFiles.size(); ++i) {
    if (SameIgnoringCase(fileName, kMallFiles[i])) return static_cast<int>(i) + 1;
  }
  return 0;
}

// Columns 1 to 18 of a sale row (column 4 is not read).
SaleRecord ReadSaleColumns(const ColumnRow& row) {
  // Value-initialised so that the materials, which the callers fill, do not start with stray
  // values.
  SaleRecord record{};
  record.group = row.Int(1);
  CopyText(record.name, row.Text(2));
  record.col3 = row.Int(3);
  // The order of this list is the column order: entry i receives column 5 + i, from col5 up to
  // col14 for i = 9.
  std::int32_t* const numbered[] = {&record.col5,  &record.col6,  &record.col7,  &record.col8,
                                    &record.col9,  &record.col10, &record.col11, &record.col12,
                                    &record.col13, &record.col14};
  for (int i = 0; i < 10; ++i) *numbered[i] = row.Int(5 + i);
  record.materialCount = row.Int(15);
  CopyText(record.col16, row.Text(16));
  CopyText(record.description, row.Text(17));
  record.col18 = row.Int(18);
  return record;
}

// A record holds at most ten materials: a row that asks for more keeps its first ten, and
// says so, rather than reading past the record.
void LimitMaterialCount(SaleRecord& record, const char* fileName, int saleId) {
  if (record.materialCount > SaleRecord::kMaxMaterials) {
    ReportTableProblem(TableProblem::Warning().WithId(saleId),
                       "配置文件 %s 销售ID= %d 材料数量%d超过%d个，只读取前%d个", fileName, saleId,
                       record.materialCount, SaleRecord::kMaxMaterials, SaleRecord::kMaxMaterials);
    record.materialCount = SaleRecord::kMaxMaterials;
  }
  // A negative count becomes 0, and the sale is kept without materials. After this call the count
  // is a valid bound for looping over the materials array.
  record.materialCount = std::max(record.materialCount, 0);
}

// An unknown item has limit 0, so even a count of 1 exceeds it. That is how the stack checks also
// catch items missing from the goods table.
int GoodsStackLimit(int itemId) {
  const GoodsRecord* goods = g_ConfigManager.GetGoods(itemId);
  return goods != nullptr ? goods->values[kGoodsStackLimitValue] : 0;
}

// Searches group by group because the caller has no group number. Sale ids are checked for
// duplicates only inside a group; if two groups hold the same id, the first group in iteration
// order answers.
const SaleRecord* FindInGroups(const SaleGroupMap& groups, int saleId) {
  for (const auto& [group, sales] : groups) {
    const auto found = sales.find(saleId);
    if (found != sales.end()) return &found->second;
  }
  return nullptr;
}

}  // namespace

// ---- Malls ----

int CConfigMall::Create() {
  // Stops at the first file that fails: malls already read stay loaded, and later files are not
  // attempted.
  for (const char* fileName : kMallFiles) {
    if (!LoadTableFile(fileName, this, LoadFailure::Silent)) return 0;
  }
  return 1;
}

// This one object receives all the mall files, so the file name is what tells Parse which mall to
// fill.
int CConfigMall::OnScriptLoad(IScriptTable* table, IResDocument*, const char* fileName) {
  return Parse(table, fileName);
}

int CConfigMall::StackLimit(int itemId) const { return GoodsStackLimit(itemId); }

// A null table, a null name or a name that belongs to no mall returns 0 before anything is
// cleared.
int CConfigMall::Parse(IScriptTable* table, const char* fileName) {
  if (table == nullptr || fileName == nullptr) return 0;
  const int mall = MallOf(fileName);
  if (mall == 0) return 0;
  // Only this mall's groups are emptied, so reloading one file leaves the other malls as they
  // were.
  SaleGroupMap& groups = m_Malls[mall - 1];
  groups.clear();
  for (int r = 0; r < table->GetCount(); ++r) {
    IScriptTable* cells = RowAt(table, r);
    if (cells == nullptr) continue;
    const ColumnRow row(cells);
    const int saleId = row.Int(0);
    SaleRecord record = ReadSaleColumns(row);
    LimitMaterialCount(record, fileName, saleId);
    for (int j = 0; j < record.materialCount; ++j) {
      SaleMaterial& material = record.materials[j];
      // Material 0 uses columns 19 to 21, material 9 columns 46 to 48.
      const int column = kFirstMaterialColumn + 3 * j;
      material.itemId = row.Int(column);
      material.col20 = row.Int(column + 1);
      material.count = row.Int(column + 2);
      // An item id of 0 within the declared count refuses the whole file, not just this row.
      if (material.itemId == 0) {
        ReportTableProblem(TableProblem::Error().InRow(r).WithId(saleId),
                           "配置文件 %s 销售ID= %d 用于兑换材料ID配置为0", fileName, saleId);
        return 0;
      }
      // A mall only reports a pack above the stack limit; the sale stays.
      if (material.count > StackLimit(material.itemId)) {
        ReportTableProblem(TableProblem::Warning().InRow(r).WithId(saleId),
                           "配置文件 %s 销售ID= %d 物品ID= %d超过叠加数量,或物品配置有误", fileName,
                           saleId, material.itemId);
      }
    }
    // operator[] creates the group on its first sale, and try_emplace never overwrites. A repeated
    // id in the same group therefore keeps the first sale and ends the load; the same id in
    // another group is accepted.
    if (!groups[record.group].try_emplace(saleId, record).second) {
      ReportTableProblem(TableProblem::Error().InRow(r).WithId(saleId),
                         "配置文件 %s 销售ID= %d重复", fileName, saleId);
      return 0;
    }
  }
  return 1;
}

// Malls count from 1 and the array from 0, so the range test guards the index below.
const SaleRecord* CConfigMall::FindMallSale(int saleId, int mall) const {
  if (mall < 1 || mall > kMallCount) return nullptr;
  return FindInGroups(m_Malls[mall - 1], saleId);
}

const SaleGroup* CConfigMall::GetMallSale(int group, int mall) const {
  if (mall < 1 || mall > kMallCount) return nullptr;
  const SaleGroupMap& groups = m_Malls[mall - 1];
  const auto found = groups.find(group);
  return found != groups.end() ? &found->second : nullptr;
}

// ---- The sale table ----

int CConfigWQTrade::Create() { return LoadTableFile(kWQTradeFile, this, LoadFailure::Silent); }

int CConfigWQTrade::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  return Parse(table);
}

int CConfigWQTrade::StackLimit(int itemId) const { return GoodsStackLimit(itemId); }

int CConfigWQTrade::Parse(IScriptTable* table) {
  if (table == nullptr) return 0;
  // Groups and lists are emptied together so that no list names a sale from the previous load.
  m_Groups.clear();
  m_Lists.clear();
  for (int r = 0; r < table->GetCount(); ++r) {
    IScriptTable* cells = RowAt(table, r);
    if (cells == nullptr) continue;
    const ColumnRow row(cells);
    const int saleId = row.Int(0);
    SaleRecord record = ReadSaleColumns(row);
    // Checked before the row is listed, so a group 3 sale with col8 of 2 or more ends the load
    // without leaving a trace of itself.
    if (record.group == 3 && record.col8 > 1) {
      ReportTableProblem(TableProblem::Error().InRow(r).WithId(saleId),
                         "配置文件 %s 销售ID= %d 礼包单次购买数量出错，数量不能超过1", kWQTradeFile,
                         saleId);
      return 0;
    }
    // Listed as soon as its key is read, so even a row that fails further on is listed.
    if (record.group == 2) m_Lists[record.col12].push_back(saleId);
    LimitMaterialCount(record, kWQTradeFile, saleId);
    // Unlike the mall, this loop does not read the middle column of each three, so col20 keeps its
    // initial value.
    for (int j = 0; j < record.materialCount; ++j) {
      SaleMaterial& material = record.materials[j];
      const int column = kFirstMaterialColumn + 3 * j;
      material.itemId = row.Int(column);
      material.count = row.Int(column + 2);
      if (material.itemId == 0) {
        ReportTableProblem(TableProblem::Error().InRow(r).WithId(saleId),
                           "配置文件 %s 销售ID= %d 礼包内物品数量出错", kWQTradeFile, saleId);
        return 0;
      }
      // A count equal to the limit passes; one above it ends the load.
      if (material.count > StackLimit(material.itemId)) {
        ReportTableProblem(TableProblem::Error().InRow(r).WithId(saleId),
                           "配置文件 %s 销售ID= %d 物品ID= %d超过叠加数量", kWQTradeFile, saleId,
                           material.itemId);
        return 0;
      }
    }
    // Uniqueness is per group, as in the malls.
    if (!m_Groups[record.group].try_emplace(saleId, record).second) {
      ReportTableProblem(TableProblem::Error().InRow(r).WithId(saleId),
                         "配置文件 %s 销售ID= %d重复", kWQTradeFile, saleId);
      return 0;
    }
  }
  return 1;
}

const SaleRecord* CConfigWQTrade::FindWQTrade(int saleId) const {
  return FindInGroups(m_Groups, saleId);
}

// The ids are in file order, and only group 2 sales are listed. A key without sales gives null,
// not an empty list.
const std::vector<int>* CConfigWQTrade::GetWQTradeList(int key) const {
  const auto found = m_Lists.find(key);
  return found != m_Lists.end() ? &found->second : nullptr;
}

const SaleGroup* CConfigWQTrade::GetWQTradeGroup(int group) const {
  const auto found = m_Groups.find(group);
  return found != m_Groups.end() ? &found->second : nullptr;
}

// Counts distinct keys, not sales: three listed sales with keys 5, 5 and 7 give 2.
int CConfigWQTrade::GetWQTradeListCount() const { return static_cast<int>(m_Lists.size()); }

// ---- Fragment exchange ----

int CConfigFragmentExchange::Create() {
  return LoadTableFile(kFragmentExchangeFile, this, LoadFailure::Silent);
}

int CConfigFragmentExchange::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  return Parse(table);
}

// Bad rows only cause warnings here, so any non-null table returns 1.
int CConfigFragmentExchange::Parse(IScriptTable* table) {
  if (table == nullptr) return 0;
  m_Exchanges.clear();
  // Rows 0 and 1 are headers.
  for (int r = 2; r < table->GetCount(); ++r) {
    IScriptTable* cells = RowAt(table, r);
    if (cells == nullptr) continue;
    const ColumnRow row(cells);
    const int kind = row.Int(0);
    FragmentExchangeRecord record{};
    record.id = row.Int(2);
    // Fills the seven values from columns 3 to 9; column 1 is not read.
    for (int i = 0; i < 7; ++i) record.values[i] = row.Int(3 + i);
    // The kind is only tested and not stored, so a record does not tell whether it was 1 or 2. The
    // row number in the message counts from 0.
    if (kind != 1 && kind != 2) {
      ReportTableProblem(TableProblem::Warning().InRow(r), "配置文件 %s 第%d行数据出错！",
                         kFragmentExchangeFile, r);
      continue;
    }
    // Tested before the assignment, which would itself create the id. The later row then replaces
    // the earlier one.
    if (m_Exchanges.contains(record.id)) {
      ReportTableProblem(TableProblem::Warning().InRow(r).WithId(record.id),
                         "配置文件 %s 销售ID= %d重复", kFragmentExchangeFile, record.id);
    }
    m_Exchanges[record.id] = record;
  }
  return 1;
}

const FragmentExchangeRecord* CConfigFragmentExchange::GetFragmentExchange(int id) const {
  const auto found = m_Exchanges.find(id);
  return found != m_Exchanges.end() ? &found->second : nullptr;
}

// ---- Clan positions ----

int CConfigClanPosCfg::Create() { return LoadTableFile(kClanPosFile, this); }

int CConfigClanPosCfg::OnScriptLoad(IScriptTable* table, IResDocument*, const char* fileName) {
  return Parse(table, fileName);
}

int CConfigClanPosCfg::Parse(IScriptTable* table, const char* fileName) {
  if (table == nullptr) return 0;
  // The name is used only in the duplicate message, where a null passed for %s would be undefined.
  if (fileName == nullptr) fileName = kClanPosFile;
  m_Positions.clear();
  for (int r = 0; r < table->GetCount(); ++r) {
    IScriptTable* cells = RowAt(table, r);
    if (cells == nullptr) continue;
    const ColumnRow row(cells);
    ClanPosRecord record{};
    record.level = row.Int(0);
    record.position = row.Int(1);
    for (int i = 0; i < 5; ++i) record.values[i] = row.Int(2 + i);
    // Positions need to be unique only within their level: level 3 position 1 and level 4 position
    // 1 can coexist, while a second level 3 position 1 ends the load.
    if (!m_Positions[record.level].try_emplace(record.position, record).second) {
      ReportTableProblem(TableProblem::Error().InRow(r), "配置文件 %s 等级 =%d 职位= %d重复",
                         fileName, record.level, record.position);
      return 0;
    }
  }
  return 1;
}

// Uses find at both steps, so asking for an absent level or position gives null and adds no empty
// entry.
const ClanPosRecord* CConfigClanPosCfg::GetClanPosCfg(int level, int position) const {
  const auto levelFound = m_Positions.find(level);
  if (levelFound == m_Positions.end()) return nullptr;
  const auto found = levelFound->second.find(position);
  return found != levelFound->second.end() ? &found->second : nullptr;
}
