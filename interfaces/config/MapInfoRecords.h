#pragma once

#include <cstddef>
#include <cstdint>

// A map of the game world as "Data\\Scp\\mapinfor.res" describes it, one node per map. Each
// field is read from the key of its own name; the comments give what an absent key leaves.
// The modules read the records through the pointers the configuration manager returns, so
// the layout is fixed.
struct MapInfoRecord {
  static constexpr int kTextSize = 260;  // texts keep at most 259 characters

  std::int32_t applyserver;               // 1
  std::int32_t open;                      // 1
  std::int32_t mapid;                     // 0
  char mapname[kTextSize];                // ""
  char mapfile[kTextSize];                // "": below "Data\\map"
  char maifile[kTextSize];                // "": below "Data\\map"
  char minimapfile[kTextSize];            // "": below "Data\\res\\grd"
  char worldmapfile[kTextSize];           // "": below "Data\\res\\grd"
  std::int32_t usedynamic;                // 1
  std::int32_t minimaprate;               // 20
  std::int32_t staticrelivepoint[3];      // zeros
  std::int32_t dynamicrelivepoint[3];     // zeros
  std::int32_t redstaticrelivepoint[3];   // zeros
  std::int32_t reddynamicrelivepoint[3];  // zeros
  char monstercreater[kTextSize];         // ""
  char chunnelcreater[kTextSize];         // ""
  char boxcreater[kTextSize];             // ""
  std::int32_t backgroundmusic;           // 0
  std::int32_t mapsizetile[2];            // zeros
  std::int32_t landfallpoint[2];          // zeros
};
static_assert(offsetof(MapInfoRecord, mapname) == 12);
static_assert(offsetof(MapInfoRecord, usedynamic) == 12 + 5 * 260);
static_assert(offsetof(MapInfoRecord, staticrelivepoint) == 1320);
static_assert(offsetof(MapInfoRecord, monstercreater) == 1368);
static_assert(offsetof(MapInfoRecord, backgroundmusic) == 1368 + 3 * 260);
static_assert(offsetof(MapInfoRecord, landfallpoint) == 2160);
static_assert(sizeof(MapInfoRecord) == 2168);
