#pragma once

#include <array>
#include <map>
#include <vector>

#include "config/TableRows.h"
#include "interfaces/ConfigManager.h"
#include "interfaces/Script.h"
#include "interfaces/config/SaleRecords.h"

// The sale groups of one mall or of the sale table: group -> sale id -> sale.
using SaleGroupMap = std::map<int, SaleGroup>;

// The eight malls 1 to 8, each a set of sale groups, one file per mall. A material above the
// item's stack limit is only reported here.
class CConfigMall : public ReloadAsLoad {
 public:
  static constexpr int kMallCount = 8;

  // Loads the eight mall files in mall order, stopping at the first that fails; no trace line.
  int Create();

  // Parses the mall that the file name names (ignoring case); 0 for any other name.
  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  // The first group, in group order, that holds the sale id; null when the mall is not 1..8.
  const SaleRecord* FindMallSale(int saleId, int mall) const;
  const SaleGroup* GetMallSale(int group, int mall) const;

 protected:
  // The stack limit of an item: column 8 of its goods row, 0 when the goods table lacks it.
  virtual int StackLimit(int itemId) const;

 private:
  int Parse(IScriptTable* table, const char* fileName);

  std::array<SaleGroupMap, kMallCount> m_Malls;
};

// The sale table with its gift packs (group 3), and the group-2 sale ids listed by col12.
class CConfigWQTrade : public ReloadAsLoad {
 public:
  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  // The first group, in group order, that holds the sale id.
  const SaleRecord* FindWQTrade(int saleId) const;
  const std::vector<int>* GetWQTradeList(int key) const;
  const SaleGroup* GetWQTradeGroup(int group) const;
  int GetWQTradeListCount() const;

 protected:
  // The stack limit of an item: column 8 of its goods row, 0 when the goods table lacks it.
  virtual int StackLimit(int itemId) const;

 private:
  int Parse(IScriptTable* table);

  SaleGroupMap m_Groups;
  std::map<int, std::vector<int>> m_Lists;  // col12 -> group-2 sale ids in file order
};

// Fragment exchanges by id; rows of a kind other than 1 or 2 are reported and skipped.
class CConfigFragmentExchange : public ReloadAsLoad {
 public:
  // No trace line when the file fails to load.
  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  const FragmentExchangeRecord* GetFragmentExchange(int id) const;

 private:
  int Parse(IScriptTable* table);

  std::map<int, FragmentExchangeRecord> m_Exchanges;
};

// Clan positions by level and position; a repeated pair fails the load.
class CConfigClanPosCfg : public ReloadAsLoad {
 public:
  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  const ClanPosRecord* GetClanPosCfg(int level, int position) const;

 private:
  int Parse(IScriptTable* table, const char* fileName);

  std::map<int, std::map<int, ClanPosRecord>> m_Positions;
};
