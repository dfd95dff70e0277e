#include "config/SaleTables.h"

// No sales are read yet: every load succeeds and every query answers absent.

int CConfigMall::Create() { return 1; }

const SaleRecord* CConfigMall::FindMallSale(int, int) const { return nullptr; }

const SaleGroup* CConfigMall::GetMallSale(int, int) const { return nullptr; }

int CConfigWQTrade::Create() { return 1; }

const SaleRecord* CConfigWQTrade::FindWQTrade(int) const { return nullptr; }

const std::vector<int>* CConfigWQTrade::GetWQTradeList(int) const { return nullptr; }

const SaleGroup* CConfigWQTrade::GetWQTradeGroup(int) const { return nullptr; }

int CConfigWQTrade::GetWQTradeListCount() const { return 0; }

int CConfigFragmentExchange::Create() { return 1; }

const FragmentExchangeRecord* CConfigFragmentExchange::GetFragmentExchange(int) const {
  return nullptr;
}

int CConfigClanPosCfg::Create() { return 1; }

const ClanPosRecord* CConfigClanPosCfg::GetClanPosCfg(int, int) const { return nullptr; }
