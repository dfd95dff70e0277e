#pragma once

#include "interfaces/ConfigManager.h"

// The goods of the five goods files (equipment with its ten enhancement levels, medicaments,
// warrants, valuables, Xiuyan duties). Absent ids answer the kind's zeroed default record.
class CConfigGoods {
 public:
  int Create();

  const GoodsRecord* GetGoods(int id) const;
  const EquipmentRecord* GetEquipment(int id, int level) const;
  const MedicamentRecord* GetMedicament(int id) const;
  const GoodsRecord* GetWarrant(int id) const;
  const GoodsRecord* GetValuables(int id) const;
};

// Seven sounds per goods id.
class CConfigGoodsSound {
 public:
  int Create();

  int GetGoodsSound(int id, int which) const;
};

// Equipment refinement: six values per three-byte key, and the refinement value of an
// equipment by quality.
class CConfigEquipmentZL {
 public:
  int Create();

  const int* GetEquipmentZL(int key1, int key2, int key3) const;
  int GetEquipmentZLValue(int quality, int equipmentId) const;
};

// Equipment refinement suites: two values per two-byte key.
class CConfigEquipmentZLSuite {
 public:
  int Create();

  const int* GetEquipmentZLSuite(int key1, int key2) const;
};
