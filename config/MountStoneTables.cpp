#include "config/MountStoneTables.h"

// No mount-stone data is read yet: every load succeeds and every query answers as an empty
// table does.

int CConfigMSBaseProp::Create() { return 1; }

int CConfigMSBaseProp::GetMSBaseProp(int, int, int, int) const { return 0; }

int CConfigMSEffectLevel::Create() { return 1; }

// The zeroed default record arrives with the record's layout; until then null.
const MSEffectLevelRecord* CConfigMSEffectLevel::GetMSEffectLevel(int) const { return nullptr; }

int CConfigMSEffectLevel::GetMSEffectLevelStone(int, std::uint16_t*, std::uint16_t*) const {
  return 0;
}

int CConfigMSQuadrant::Create() { return 1; }

const char* CConfigMSQuadrant::GetMSQuadrantName(int) const { return ""; }

int CConfigMSQuadrant::GetMSQuadrantValue(int, int) const { return 0; }

int CConfigMSRevertGoodsNum::Create() { return 1; }

// Before the tables are loaded the manager is not published either, which answers -1.
int CConfigMSRevertGoodsNum::CalcMSRevertGoodsNum(const std::uint16_t*, int) const { return -1; }

int CConfigMSUpgradeProp::Create() { return 1; }

const int* CConfigMSUpgradeProp::GetMSUpgrade(int, int, int) const { return nullptr; }

int CConfigNeiDanBase::Create() { return 1; }

const NeiDanBaseRecord* CConfigNeiDanBase::FindNeiDanBase(int, int, NeiDanBaseRecord*) const {
  return nullptr;
}

const NeiDanBaseRecord* CConfigNeiDanBase::GetNeiDanBase(int, int, NeiDanBaseRecord*) const {
  return nullptr;
}
