#include "world/WorldHost.h"

#include "world/ClientWorld.h"
#include "world/MapLoader.h"
#include "world/ResFileLoader.h"

namespace {
constinit IWorldHost* g_worldHost = nullptr;
}  // namespace

void ConnectWorldHost(IWorldHost& host) {
  g_worldHost = &host;
  // Built now, inside g's construction, they are destroyed after g, whose destructor still
  // unloads the map and stops the file loader.
  TheMapLoader();
  TheResFileLoader();
}

IWorldHost& WorldHost() { return *g_worldHost; }

CClientWorld* CurrentWorld() {
  return GlobalFields().m_pWorld != nullptr ? &WorldHost().World() : nullptr;
}
