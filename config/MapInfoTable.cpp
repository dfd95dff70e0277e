/*
 * Turns the children of one resource node into fixed-size map records and answers searches from
 * them. Create hands this object to the table loader, and OnScriptLoad then builds the list
 * through ReadMap. The lookups read that same list, so before a successful load they find nothing
 * and count zero.
 */
#include "config/MapInfoTable.h"

#include <algorithm>
#include <cstring>

#include "config/ConfigManager.h"
#include "config/TableProblem.h"
#include "config/TableRows.h"

namespace {

constexpr const char* kMapInfoFile = "Data\\Scp\\mapinfor.res";

// The array length is deduced from the field, so text that is too long is cut to N - 1 characters
// and the terminator still fits. Null text gives an empty field.
template <std::size_t N>
void CopyText(IResNode* node, const char* key, char (&field)[N]) {
  const char* text = node->GetString(key);
  const std::size_t length = text != nullptr ? std::min(std::strlen(text), N - 1) : 0;
  if (length != 0) std::memcpy(field, text, length);
  field[length] = '\0';
}

MapInfoRecord ReadMap(IResNode* node) {
  // Zeroed first, so whatever a read below leaves untouched is 0.
  MapInfoRecord map{};
  node->GetInt("applyserver", &map.applyserver, 1);
  node->GetInt("open", &map.open, 1);
  node->GetInt("mapid", &map.mapid, 0);
  CopyText(node, "mapname", map.mapname);
  CopyText(node, "mapfile", map.mapfile);
  CopyText(node, "maifile", map.maifile);
  CopyText(node, "minimapfile", map.minimapfile);
  CopyText(node, "worldmapfile", map.worldmapfile);
  node->GetInt("usedynamic", &map.usedynamic, 1);
  node->GetInt("minimaprate", &map.minimaprate, 20);
  node->GetIntArray("staticrelivepoint", map.staticrelivepoint, 3);
  node->GetIntArray("dynamicrelivepoint", map.dynamicrelivepoint, 3);
  node->GetIntArray("redstaticrelivepoint", map.redstaticrelivepoint, 3);
  node->GetIntArray("reddynamicrelivepoint", map.reddynamicrelivepoint, 3);
  CopyText(node, "monstercreater", map.monstercreater);
  CopyText(node, "chunnelcreater", map.chunnelcreater);
  CopyText(node, "boxcreater", map.boxcreater);
  node->GetInt("backgroundmusic", &map.backgroundmusic, 0);
  node->GetIntArray("mapsizetile", map.mapsizetile, 2);
  node->GetIntArray("landfallpoint", map.landfallpoint, 2);
  return map;
}

}  // namespace

int CConfigMapInfo::Create() { return LoadTableFile(kMapInfoFile, this); }

int CConfigMapInfo::OnScriptLoad(IScriptTable*, IResDocument* document, const char*) {
  if (document == nullptr) return 0;
  IResNode* maps = document->GetTopNode(1);
  if (maps == nullptr) return 0;
  // Cleared only after both null checks, so a load refused by them leaves the list as it was.
  m_maps.clear();
  const int count = maps->GetChildCount();
  for (int i = 0; i < count; ++i) {
    // A null child is skipped, so the list can be shorter than the child count.
    if (IResNode* node = maps->GetChild(i)) m_maps.push_back(ReadMap(node));
  }
  return 1;
}

// The records stay as first loaded: the map loader keeps pointers to them.
int CConfigMapInfo::OnScriptReload(IScriptTable*, IResDocument*, const char*) { return 0; }

const MapInfoRecord* CConfigMapInfo::FindMapInfo(int mapId) const {
  const auto found = std::find_if(m_maps.begin(), m_maps.end(),
                                  [mapId](const MapInfoRecord& map) { return map.mapid == mapId; });
  return found != m_maps.end() ? &*found : nullptr;
}

int CConfigMapInfo::CopyMapInfos(MapInfoRecord* records, int* count) const {
  // A capacity below 1 has no room; copying would write before checking it.
  if (records == nullptr || count == nullptr || *count < 1) return 0;
  const int capacity = *count;
  *count = 0;
  for (const MapInfoRecord& map : m_maps) {
    records[*count] = map;
    // With three maps, a capacity of 3 returns 0 and a capacity of 4 returns 1; both leave *count
    // at 3.
    if (++*count == capacity) return 0;
  }
  return 1;
}

int CConfigMapInfo::GetMapInfoCount() const { return static_cast<int>(m_maps.size()); }
