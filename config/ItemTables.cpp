#include "config/ItemTables.h"

// No goods are read yet: every load succeeds and every query answers absent. The zeroed
// default records arrive with the record layouts; until then an absent id answers null.

int CConfigGoods::Create() { return 1; }

const GoodsRecord* CConfigGoods::GetGoods(int) const { return nullptr; }

const EquipmentRecord* CConfigGoods::GetEquipment(int, int) const { return nullptr; }

const MedicamentRecord* CConfigGoods::GetMedicament(int) const { return nullptr; }

const GoodsRecord* CConfigGoods::GetWarrant(int) const { return nullptr; }

const GoodsRecord* CConfigGoods::GetValuables(int) const { return nullptr; }

int CConfigGoodsSound::Create() { return 1; }

int CConfigGoodsSound::GetGoodsSound(int, int) const { return 0; }

int CConfigEquipmentZL::Create() { return 1; }

const int* CConfigEquipmentZL::GetEquipmentZL(int, int, int) const { return nullptr; }

int CConfigEquipmentZL::GetEquipmentZLValue(int, int) const { return 0; }

int CConfigEquipmentZLSuite::Create() { return 1; }

const int* CConfigEquipmentZLSuite::GetEquipmentZLSuite(int, int) const { return nullptr; }
