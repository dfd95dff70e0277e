#pragma once

#include "interfaces/ConfigManager.h"

// Every map of the game world, in file order.
class CConfigMapInfo {
 public:
  int Create();

  const MapInfoRecord* FindMapInfo(int mapId) const;
  int CopyMapInfos(MapInfoRecord* records, int* count) const;
  int GetMapInfoCount() const;
};
