#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "config/KeyedRows.h"
#include "config/PetBaseTables.h"
#include "config/TableRows.h"
#include "interfaces/ConfigManager.h"
#include "interfaces/Script.h"
#include "interfaces/config/PetRecords.h"

// Pet level properties: per pet id, ten values for each level 1 to 130.
class CConfigPetAddProp final : public ReloadAsLoad {
 public:
  static constexpr int kMaxLevel = 130;

  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  // The ten values of the level (level, pet id, columns 2 to 9; all zero when no row gave
  // the level), or null when the pet is absent or the level is not 1 to 130.
  const int* GetPetAddProp(int level, int petId) const;

 private:
  using LevelEntry = std::array<std::int32_t, 10>;

  int Parse(IScriptTable* table);

  std::map<int, std::array<LevelEntry, kMaxLevel>> m_pets;
};

// Pet directions by id.
class CConfigPetDirection final : public ReloadAsLoad {
 public:
  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  const PetDirectionRecord* GetPetDirection(int id) const;

 private:
  int Parse(IScriptTable* table);

  std::map<int, PetDirectionRecord> m_records;
};

// Pet occupation experience per level.
class CConfigPetOccpExp final : public ReloadAsLoad {
 public:
  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  int GetPetOccpExp(int level) const;

 private:
  int Parse(IScriptTable* table);

  KeyedRows<int> m_experience;
};

// The pet tables the property calculation reads.
struct PetPropSources {
  const CConfigPetBaseProp& baseProps;
  const CConfigPetAddProp& levelProps;
  const CConfigPetBasePropEx& rates;
};

// Combines the pet module's pet block with the equipment and other bonus blocks (either may
// be null, reading as zeros) and the pet tables into result, and returns it; null when pet is
// null or the pet's base, level or rate record is missing (result is then left as it was).
const PetPropResult* CalcPetPropsInto(PetPropResult& result, const PetPropSources& sources,
                                      const void* pet, const void* equipmentBonus,
                                      const void* otherBonus);
