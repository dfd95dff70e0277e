#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <variant>

#include "config/TableRows.h"
#include "interfaces/ConfigManager.h"
#include "interfaces/Script.h"

class IGameActor;
class IGlobal;

// The goods of the five goods files (equipment with its ten enhancement levels, medicaments,
// warrants, valuables, Xiuyan duties) in one hash map by goods id. Absent ids answer the
// kind's zeroed default record. Loaded once: a reload is refused, so the records stay where
// they are for the life of the process.
class CConfigGoods final : public IScriptSink {
 public:
  CConfigGoods() = default;
  CConfigGoods(const CConfigGoods&) = delete;
  CConfigGoods& operator=(const CConfigGoods&) = delete;

  // Loads the five goods files in their order and stops at the first that fails.
  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;
  int OnScriptReload(IScriptTable* table, IResDocument* document, const char* fileName) override;

  const GoodsRecord* GetGoods(int id) const;
  const EquipmentRecord* GetEquipment(int id, int level) const;
  const MedicamentRecord* GetMedicament(int id) const;
  const GoodsRecord* GetWarrant(int id) const;
  const GoodsRecord* GetValuables(int id) const;

  // Sums what the actor wears into totals[1..43] through the container manager, its goods and
  // the effect factory that g offers; 0 when one of them is missing.
  int CalcEquipProps(IGlobal* global, IGameActor* actor, int* totals) const;

 private:
  // The goods files in load order; an entry remembers which one it came from.
  enum class GoodsFile { Equipment = 1, Medicament, Warrant, Valuables, XiuyanDuties };
  using EquipmentLevels = std::array<EquipmentRecord, EquipmentRecord::kLevels>;
  struct Entry {
    GoodsFile file;
    // Warrants and valuables are plain goods records; an equipment owns its ten levels.
    std::variant<GoodsRecord, MedicamentRecord, XiuyanDutiesRecord,
                 std::unique_ptr<EquipmentLevels>>
        record;
  };

  void ReadRows(IScriptTable* table, GoodsFile file);
  const Entry* Find(int id) const;

  std::unordered_map<int, Entry> m_goods;
  const GoodsRecord m_defaultGoods{};
  const EquipmentRecord m_defaultEquipment{};
  const MedicamentRecord m_defaultMedicament{};
  const GoodsRecord m_defaultWarrant{};
  const GoodsRecord m_defaultValuables{};
};

// Seven sounds per goods id ("Data\\Scp\\GoodsSound.cse"); a later row replaces an earlier
// one of the same id.
class CConfigGoodsSound final : public ReloadAsLoad {
 public:
  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  // Sound 0 to 6 of the goods; 0 when absent.
  int GetGoodsSound(int id, int which) const;

 private:
  std::map<int, GoodsSoundRecord> m_sounds;
};

// Equipment refinement ("data\\scp\\EquipmentZL.cse"): six values per three-byte key, and
// the refinement value of an equipment by quality. Every row is read, the header row too.
class CConfigEquipmentZL final : public ReloadAsLoad {
 public:
  using Values = std::array<std::int32_t, 6>;

  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  // The keys are taken modulo 256; null when absent.
  const int* GetEquipmentZL(int key1, int key2, int key3) const;
  // Column 91 of the equipment's level 0 plus the quality's bonus, read through the manager
  // the modules are handed; 0 while there is none or for an unknown equipment.
  int GetEquipmentZLValue(int quality, int equipmentId) const;

 private:
  std::map<std::array<std::uint8_t, 3>, Values> m_values;
};

// Equipment refinement suites ("data\\scp\\EquipmentZLSuite.cse"): two values per two-byte
// key, column 3 first. Every row is read, the header row too.
class CConfigEquipmentZLSuite final : public ReloadAsLoad {
 public:
  using Values = std::array<std::int32_t, 2>;

  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  // The keys are taken modulo 256; null when absent.
  const int* GetEquipmentZLSuite(int key1, int key2) const;

 private:
  std::map<std::array<std::uint8_t, 2>, Values> m_values;
};
