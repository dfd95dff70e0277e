#pragma once

#include <map>

#include "config/TableRows.h"
#include "interfaces/ConfigManager.h"
#include "interfaces/Script.h"

// Horses by id ("data\\scp\\horse.cse"); every row is data, the first one included.
class CConfigHorse final : public ReloadAsLoad {
 public:
  // Empties the table first, so that a failed load leaves it empty.
  int Create();
  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  const HorseRecord* GetHorse(int id) const;

 private:
  std::map<int, HorseRecord> m_horses;
};

// The avatar a horse shows for a key ("data\\scp\\horseavatar.cse"); every row is data, the
// first one included. The manager answers through the fourth operation of its table.
class CConfigHorseAvatar final : public ReloadAsLoad {
 public:
  // Empties the table first, so that a failed load leaves it empty.
  int Create();
  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;
  virtual ~CConfigHorseAvatar();
  // The avatar of the id's first pair with the key; 0 when the id or the key is absent.
  virtual int GetHorseAvatar(int id, int key) const;

 private:
  std::map<int, HorseAvatarRecord> m_avatars;
};
