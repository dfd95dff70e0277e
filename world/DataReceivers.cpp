#include "world/DataReceivers.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "diag/TraceLine.h"
#include "interfaces/GameApp.h"
#include "interfaces/ThingFactory.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "world/ClientWorld.h"
#include "world/MapLoader.h"
#include "world/WorldHost.h"

namespace {

constexpr std::uint32_t kMainActionHeadSize = 10;
constexpr std::uint32_t kContextHeadSize = 12;
constexpr std::uint32_t kChangeMapSize = 16;
constexpr std::uint32_t kCountFeeMinimumSize = 140;
constexpr std::uint32_t kCountFeeTextOffset = 12;
constexpr std::int32_t kChangeMapKindChange = 1;

// Little-endian fields of a message body.
std::uint32_t ReadU32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint16_t ReadU16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// The current map's thing table; null once the map loader has dropped the world.
IThingTable* CurrentThingTable() {
  CClientWorld* const world = CurrentWorld();
  return world != nullptr ? world->GetThingTable() : nullptr;
}

// What tells the private and the public context apart.
struct ContextKind {
  const char* receiverName;
  void (IThing::*update)(const void* data, std::uint32_t length);
  IThing* (IThingFactory::*create)(std::uint16_t thingClassId, std::uint32_t uidLow,
                                   std::uint32_t uidHigh, const void* data, std::uint32_t length);
};

constexpr ContextKind kPrivateContext{"CPrivateContextDataReceiver", &IThing::OnPrivateContext,
                                      &IThingFactory::CreatePrivateThing};
constexpr ContextKind kPublicContext{"CPublicContextDataReceiver", &IThing::OnPublicContext,
                                     &IThingFactory::CreatePublicThing};

int ReceiveContext(const ContextKind& kind, const void* body, std::uint32_t length) {
  if (body == nullptr || length < kContextHeadSize) {
    TraceLineInColor(kTraceColorError, "Error : %s::OnReceived() : buffer size error!",
                     kind.receiverName);
    return 0;
  }
  const auto* const bytes = static_cast<const std::uint8_t*>(body);
  const std::uint32_t uidLow = ReadU32(bytes);
  const std::uint32_t uidHigh = ReadU32(bytes + 4);
  const std::uint16_t thingClassId = ReadU16(bytes + 8);
  const std::uint8_t* const data = bytes + kContextHeadSize;
  const std::uint32_t dataLength = length - kContextHeadSize;

  CClientWorld* const world = CurrentWorld();
  if (world == nullptr) return 0;
  IThingTable* const table = world->GetThingTable();
  // A known thing is only updated, whatever class the message names.
  if (IThing* const thing = table->Find(uidLow, uidHigh)) {
    (thing->*kind.update)(data, dataLength);
    return 1;
  }
  IThingFactory* const factory = GlobalFields().m_pThingFactory;
  if (factory == nullptr) return 0;
  if (!world->HasRoomForThing()) {
    if (world->RefusalLineDue(plat::TickCount())) {
      TraceLineInColor(kTraceColorError,
                       "Error : %s::OnReceived() : thing table full, can not create uid = "
                       "%08X%08X, ThingClassID = %d",
                       kind.receiverName, uidLow, uidHigh, thingClassId);
    }
    return 0;
  }
  IThing* const created = (factory->*kind.create)(thingClassId, uidLow, uidHigh, data, dataLength);
  if (created == nullptr) {
    if (world->RefusalLineDue(plat::TickCount())) {
      TraceLineInColor(
          kTraceColorError,
          "Error : %s::OnReceived() : can not create uid = %08X%08X, ThingClassID = %d",
          kind.receiverName, uidLow, uidHigh, thingClassId);
    }
    return 0;
  }
  table->Add(created);
  return 1;
}

}  // namespace

int CMainActionDataReceiver::OnReceived(const void* body, std::uint32_t length) {
  if (body == nullptr || length < kMainActionHeadSize) {
    TraceLineInColor(kTraceColorError,
                     "Error : CMainActionDataReceiver::OnReceived() : buffer size error!");
    return 0;
  }
  const auto* const bytes = static_cast<const std::uint8_t*>(body);
  const std::uint32_t uidLow = ReadU32(bytes);
  const std::uint32_t uidHigh = ReadU32(bytes + 4);
  const std::uint16_t messageId = ReadU16(bytes + 8);

  IThingTable* const table = CurrentThingTable();
  if (table == nullptr) return 0;
  if (IThing* const thing = table->Find(uidLow, uidHigh)) {
    thing->OnMainAction(messageId, bytes + kMainActionHeadSize, length - kMainActionHeadSize);
    return 1;
  }
  TraceLineInColor(kTraceColorError,
                   "Error : CMainActionDataReceiver::OnReceived() : ROOTTHING_SC_MAIN_ACTION, "
                   "can not find uid = %08X%08X, MSG=%d",
                   uidLow, uidHigh, messageId);
  return 0;
}

int CPrivateContextDataReceiver::OnReceived(const void* body, std::uint32_t length) {
  return ReceiveContext(kPrivateContext, body, length);
}

int CPublicContextDataReceiver::OnReceived(const void* body, std::uint32_t length) {
  return ReceiveContext(kPublicContext, body, length);
}

int CChangeMapDataReceiver::OnReceived(const void* body, std::uint32_t length) {
  if (body == nullptr || length < kChangeMapSize) {
    TraceLineInColor(kTraceColorError,
                     "Error : CChangeMapDataReceiver::OnReceived() : buffer size error!");
    return 0;
  }
  const auto* const bytes = static_cast<const std::uint8_t*>(body);
  if (static_cast<std::int32_t>(ReadU32(bytes)) != kChangeMapKindChange) return 1;
  const auto mapId = static_cast<std::int32_t>(ReadU32(bytes + 4));
  const auto x = static_cast<std::int32_t>(ReadU32(bytes + 8));
  const auto y = static_cast<std::int32_t>(ReadU32(bytes + 12));
  if (!CMapLoader::ViewRectAround(x, y)) {
    TraceLineInColor(kTraceColorError,
                     "Error : CChangeMapDataReceiver::OnReceived() : MapID = %d, x = %d, y = %d "
                     "out of range, map change refused",
                     mapId, x, y);
    return 0;
  }

  const std::uint32_t start = plat::TickCount();
  if (g_MapLoader.ChangeMap(mapId, x, y) == 0) {
    char text[100] = {};
    std::snprintf(text, sizeof text, "地图载入失败:MapID = %d, x = %d, y = %d", mapId, x, y);
    plat::ShowMessageBox(GlobalFields().m_hWnd, text, "载入地图失败", plat::mb::Ok | plat::mb::IconWarning);
    return 0;
  }
  TraceLine("载入地图耗时 %d", static_cast<int>(plat::TickCount() - start));
  return 1;
}

int CCountFeeDataReceiver::OnReceived(const void* body, std::uint32_t length) {
  if (body == nullptr || length < kCountFeeMinimumSize) {
    TraceLineInColor(kTraceColorError,
                     "Error : CCountFeeDataReceiver::OnReceived() : buffer size error!");
    return 0;
  }
  // The text ends at its terminator or, when the server sent none, at the end of the body.
  const char* const text = static_cast<const char*>(body) + kCountFeeTextOffset;
  const std::string notice(text, std::find(text, text + (length - kCountFeeTextOffset), '\0'));
  if (CGameAppBase* const application = GlobalFields().m_pGameApp) {
    application->OnCommand(game_command::SetNotice, reinterpret_cast<std::intptr_t>(notice.c_str()),
                           kCountFeeColour);
  }
  return 1;
}
