#include "config/MapInfoTable.h"

// No maps are read yet: the load succeeds and the table is empty.

int CConfigMapInfo::Create() { return 1; }

const MapInfoRecord* CConfigMapInfo::FindMapInfo(int) const { return nullptr; }

int CConfigMapInfo::CopyMapInfos(MapInfoRecord* records, int* count) const {
  if (records == nullptr || count == nullptr || *count == 0) return 0;
  // An empty table runs out of records before any array is full.
  *count = 0;
  return 1;
}

int CConfigMapInfo::GetMapInfoCount() const { return 0; }
