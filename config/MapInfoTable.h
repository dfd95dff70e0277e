#pragma once

#include <vector>

#include "interfaces/ConfigManager.h"
#include "interfaces/Script.h"

// Every map of the game world ("Data\\Scp\\mapinfor.res"), in file order: no key index and no
// duplicate check, so a search finds the first map of an id. Loaded once: a reload is
// refused.
class CConfigMapInfo final : public IScriptSink {
 public:
  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;
  int OnScriptReload(IScriptTable* table, IResDocument* document, const char* fileName) override;

  const MapInfoRecord* FindMapInfo(int mapId) const;
  // Copies records in file order while the array has room; *count is the capacity in and the
  // number copied out. 1 when the records ran out before the array was full, 0 when it is
  // full (even with the last record) or when there is no array or no room.
  int CopyMapInfos(MapInfoRecord* records, int* count) const;
  int GetMapInfoCount() const;

 private:
  std::vector<MapInfoRecord> m_maps;
};
