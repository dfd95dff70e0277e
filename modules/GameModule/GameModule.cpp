// Stand-in for the game module: "CreateGameModule" (2, g) makes the network link and the
// player's actor once; they live as long as the library. Through the module contract it fills in
// the two fields of g that are the game module's.
//
// The link connects to the game server named by the keys GameServer (host) and GamePort of
// section Option in ".\\config.ini"; while either is empty it stays offline. GameSendTimeout
// (milliseconds, default 30000) is how long the server may read nothing before the
// connection counts as lost. The server's event messages (net_event) are fired into g's
// event server.

#include <memory>
#include <type_traits>

#include "interfaces/GameModule.h"
#include "interfaces/Global.h"
#include "interfaces/ModuleExport.h"
#include "modules/GameModule/HeroActor.h"
#include "modules/GameModule/NetworkLink.h"
#include "platform/Settings.h"

namespace {

struct GameModuleObjects {
  CNetworkLink link;
  CHeroActor hero;
};

std::unique_ptr<GameModuleObjects> g_objects;

void StartNetworkLink(CNetworkLink& link) {
  char host[256] = {};
  char port[16] = {};
  plat::ReadProfileString("Option", "GameServer", "", host, sizeof host, ".\\config.ini");
  plat::ReadProfileString("Option", "GamePort", "", port, sizeof port, ".\\config.ini");
  CNetworkLink::Limits limits;
  // Waiting for ever is no choice: a value below 1 keeps the default.
  const int sendTimeoutMs = plat::ReadProfileInt("Option", "GameSendTimeout",
                                                 static_cast<int>(limits.sendTimeoutMs),
                                                 ".\\config.ini");
  if (sendTimeoutMs > 0) limits.sendTimeoutMs = static_cast<std::uint32_t>(sendTimeoutMs);
  link.Start(host, port, limits);
}

}  // namespace

MODULE_EXPORT int CreateGameModule(int version, IGlobal* global) {
  if (version != kGameModuleVersion) return 0;
  if (!g_objects) {
    g_objects = std::make_unique<GameModuleObjects>();
    StartNetworkLink(g_objects->link);
  }
  if (global != nullptr) {
    auto& host = GlobalFieldsOf(*global);
    host.m_pNetLink = &g_objects->link;
    host.m_pActor = &g_objects->hero;
    g_objects->link.SetEventServerSource(&host.m_pEventServer);
    g_objects->link.SetTraceSource(&host.m_TraceHelper);
  }
  return 1;
}
static_assert(std::is_same_v<decltype(&CreateGameModule), CreateGameModuleFn>);
