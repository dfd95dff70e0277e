#pragma once

#include <vector>

#include "interfaces/ConfigManager.h"

// The eight malls 1 to 8, each a set of sale groups.
class CConfigMall {
 public:
  int Create();

  const SaleRecord* FindMallSale(int saleId, int mall) const;
  const SaleGroup* GetMallSale(int group, int mall) const;
};

// The sale table with its gift packs, and the group-2 sale ids listed by key.
class CConfigWQTrade {
 public:
  int Create();

  const SaleRecord* FindWQTrade(int saleId) const;
  const std::vector<int>* GetWQTradeList(int key) const;
  const SaleGroup* GetWQTradeGroup(int group) const;
  int GetWQTradeListCount() const;
};

// Fragment exchanges by id.
class CConfigFragmentExchange {
 public:
  int Create();

  const FragmentExchangeRecord* GetFragmentExchange(int id) const;
};

// Clan positions by level and position.
class CConfigClanPosCfg {
 public:
  int Create();

  const ClanPosRecord* GetClanPosCfg(int level, int position) const;
};
