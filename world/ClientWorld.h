#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "interfaces/ClientWorld.h"
#include "interfaces/EventServer.h"
#include "world/DataReceivers.h"

// The table of the current map's things.
class CThingTable final : public IThingTable {
 public:
  CThingTable();

  void ReleaseAll() override;
  IThing* Find(std::uint32_t uidLow, std::uint32_t uidHigh) override;
  int Add(IThing* thing) override;
  int Remove(IThing* thing) override;
  int RemoveByUid(std::uint32_t uidLow, std::uint32_t uidHigh) override;
  const std::vector<IThing*>& ListAll() override;
  void ForgetAll() override;
  std::size_t Count() const { return m_things.size(); }

 private:
  std::unordered_map<std::uint64_t, IThing*> m_things;
  std::vector<IThing*> m_list;
};

// Ids of the events the world subscribes to.
namespace world_event {
// The server announces a map change: four 32-bit values a, c, d and the map id.
inline constexpr std::uint16_t MapChangeAnnounced = 4257;
inline constexpr std::int32_t MapChangeSourceType = 3;
inline constexpr std::uint16_t Idle = 2;
inline constexpr std::int32_t IdleSourceType = 13;
}  // namespace world_event

// The world of the current map: its things, the receivers of the server's world messages
// and the sinks of the map-change announcement. It lives inside g; the modules reach it
// through g's world pointer, which the map loader drops when the game ends.
class CClientWorld final : public IClientWorld {
 public:
  CClientWorld() = default;
  CClientWorld(const CClientWorld&) = delete;
  CClientWorld& operator=(const CClientWorld&) = delete;

  // Registers the receivers with g's input controller and the sinks with g's event server,
  // and starts g's map timer value. 1.
  int Create();

  void ClearThings() override;
  void OnNotify(int, int, int) override {}
  IThingTable* GetThingTable() override { return &m_ThingTable; }
  int GetMapID() override;
  void SetThingsNotOwned(std::uint8_t notOwned) override { m_bThingsNotOwned = notOwned; }

  // A server sending new things at full rate must not make the client grow without limit:
  // the table takes at most MaxThings things (section Option of the settings, read by
  // Create; values below 1 keep the default).
  static constexpr std::size_t kDefaultMaxThings = 50000;
  bool HasRoomForThing() const { return m_ThingTable.Count() < m_maxThings; }
  void SetMaxThings(std::size_t maxThings) { m_maxThings = maxThings; }
  // Whether the trace line of a refused thing creation is due at the tick count: one a
  // second at most, so that a flood of refusals cannot fill the trace. Clearing the things
  // starts afresh.
  bool RefusalLineDue(std::uint32_t now);

 private:
  // Event 4257: prepares the announced map's files.
  class CAnnouncementSink final : public IEventSink {
   public:
    void OnEvent(IEvent* event) override;
  };
  // Event 2 of source type 13: nothing to do.
  class CIdleSink final : public IEventSink {
   public:
    void OnEvent(IEvent*) override {}
  };

  CThingTable m_ThingTable;
  std::uint8_t m_bThingsNotOwned = 0;
  CMainActionDataReceiver m_MainActionReceiver;
  CPrivateContextDataReceiver m_PrivateContextReceiver;
  CPublicContextDataReceiver m_PublicContextReceiver;
  CChangeMapDataReceiver m_ChangeMapReceiver;
  CAnnouncementSink m_AnnouncementSink;
  CIdleSink m_IdleSink;
  CCountFeeDataReceiver m_CountFeeReceiver;
  std::size_t m_maxThings = kDefaultMaxThings;
  std::optional<std::uint32_t> m_lastRefusalLine;
};
