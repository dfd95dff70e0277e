#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "config/ConfigManager.h"
#include "host/Global.h"
#include "interfaces/Controller.h"
#include "interfaces/EventServer.h"
#include "interfaces/GameApp.h"
#include "interfaces/NetworkLink.h"
#include "interfaces/ResFileLoader.h"
#include "interfaces/ThingFactory.h"
#include "interfaces/TimerAxis.h"
#include "interfaces/Trace.h"
#include "interfaces/UserInterface.h"
#include "world/ClientWorld.h"
#include "world/MapLoader.h"

namespace world_test {

// Names a module holder's protected interface field from a derived class.
template <typename Holder>
struct HolderAccess : Holder {
  static constexpr auto Field() { return &HolderAccess::m_pInterface; }
};

// Puts an object into a module holder's interface field (null takes it out without
// releasing anything).
template <typename Holder, typename Interface>
void Install(Holder& holder, Interface* object) {
  holder.*HolderAccess<Holder>::Field() = object;
}

struct TraceEntry {
  std::string text;  // GBK, as written
  std::uint32_t colour;
};

// Keeps the trace lines written through g_TraceHelper.
class RecordingTrace final : public ITrace {
 public:
  bool WriteMessage(const char* text, std::uint32_t colour, int, int, int, int) override;
  bool WriteLine(const char* text, std::uint32_t colour, int, int, int, int) override;
  void Release() override {}

  std::vector<TraceEntry> lines;
};

// The test program's trace, attached to g_TraceHelper on first use.
RecordingTrace& Trace();

// A thing that records what it receives. Its release leaves the world's thing table (as the
// real things do) unless told otherwise, and is noted in the log it is given.
class FakeThing final : public IThing {
 public:
  FakeThing(std::uint64_t uid, std::uint16_t thingClassId, std::vector<std::uint64_t>* releases)
      : m_uid(uid), m_thingClassId(thingClassId), m_releases(releases) {}

  std::uint64_t GetUid() override { return m_uid; }
  void OnPrivateContext(const void* data, std::uint32_t length) override;
  void OnPublicContext(const void* data, std::uint32_t length) override;
  void OnMainAction(std::uint16_t messageId, const void* data, std::uint32_t length) override;
  void Release() override;
  std::uint16_t GetThingClassID() override { return m_thingClassId; }
  const std::uint8_t* GetPrivateContext(std::uint32_t* length) override;
  const std::uint8_t* GetPublicContext(std::uint32_t* length) override;
  std::uint32_t GetMainActionCount() override { return m_mainActions; }
  const std::uint8_t* GetLastMainAction(std::uint16_t* messageId, std::uint32_t* length) override;

  bool leavesTable = true;
  std::string privateContext = "<none>";
  std::string publicContext = "<none>";
  std::string lastAction = "<none>";
  std::uint16_t lastMessageId = 0;

 private:
  ~FakeThing() = default;

  const std::uint64_t m_uid;
  const std::uint16_t m_thingClassId;
  std::vector<std::uint64_t>* const m_releases;
  std::uint32_t m_mainActions = 0;
};

// Makes fake things for every class id but 0 and notes what it was asked for.
class FakeThingFactory final : public IThingFactory {
 public:
  explicit FakeThingFactory(std::vector<std::uint64_t>* releases) : m_releases(releases) {}

  IThing* CreatePrivateThing(std::uint16_t thingClassId, std::uint32_t uidLow,
                             std::uint32_t uidHigh, const void* data,
                             std::uint32_t length) override;
  IThing* CreatePublicThing(std::uint16_t thingClassId, std::uint32_t uidLow,
                            std::uint32_t uidHigh, const void* data,
                            std::uint32_t length) override;
  void Release() override {}

  int creations = 0;

 private:
  std::vector<std::uint64_t>* const m_releases;
};

// An input controller that notes what the world and the map loader ask of it.
class FakeController final : public IController {
 public:
  int OnLButtonUp(plat::WParam, plat::LParam) override { return 1; }
  int OnLButtonDown(plat::WParam, plat::LParam) override { return 1; }
  int OnRButtonDown(plat::WParam, plat::LParam) override { return 1; }
  int OnRButtonUp(plat::WParam, plat::LParam) override { return 1; }
  int OnMouseMove(plat::WParam, plat::LParam) override { return 1; }
  int OnKeyDown(plat::WParam, plat::LParam) override { return 1; }
  int OnKeyUp(plat::WParam, plat::LParam) override { return 1; }
  int OnCommand(int, std::intptr_t, std::intptr_t) override { return 1; }
  void Release() override { calls.emplace_back("Release"); }
  void SetMapChanging(int changing) override {
    calls.push_back("SetMapChanging " + std::to_string(changing));
  }
  int RegisterDataReceiver(int mainType, int subType, IDataReceiver* receiver) override {
    receivers.push_back({mainType, subType, receiver});
    return 1;
  }
  void SetPumpingMessages(int pumping) override {
    calls.push_back("SetPumpingMessages " + std::to_string(pumping));
  }
  int DeliverMessage(int, int, const void*, std::uint32_t) override { return 0; }

  struct Registration {
    int mainType;
    int subType;
    IDataReceiver* receiver;
  };
  std::vector<Registration> receivers;
  std::vector<std::string> calls;
};

// A user-interface root that notes the window calls of a map change announcement.
class FakeRoot final : public IUserInterfaceRoot {
 public:
  void ResetWindow(int window) override { calls.push_back("Reset " + std::to_string(window)); }
  int OnWindowMessage(std::uint32_t, plat::WParam, plat::LParam) override { return 1; }
  int OnCommand(int, int, int, int) override { return 0; }
  void SetWindowState(int window, int state) override {
    calls.push_back("State " + std::to_string(window) + " " + std::to_string(state));
  }
  int GetWindowState(int) override { return 0; }

  std::vector<std::string> calls;
};

// An event server that keeps the subscriptions and the events fired.
class FakeEventServer final : public IEventServer {
 public:
  struct Fired {
    std::uint16_t eventId;
    std::int32_t sourceType;
    std::string data;
  };
  struct Subscription {
    IEventSink* sink;
    std::uint16_t eventId;
    std::int32_t sourceType;
    std::uint64_t sourceId;
    std::string description;
  };

  bool Subscribe(IEventSink* sink, std::uint16_t eventId, std::int32_t sourceType,
                 std::uint64_t sourceId, const char* description) override {
    subscriptions.push_back({sink, eventId, sourceType, sourceId, description});
    return true;
  }
  bool Unsubscribe(IEventSink*, std::uint16_t, std::int32_t, std::uint64_t) override {
    return false;
  }
  int FireEvent(std::uint16_t eventId, std::int32_t sourceType, std::uint64_t, const void* data,
                std::uint32_t length) override {
    fired.push_back({eventId, sourceType, std::string(static_cast<const char*>(data), length)});
    return 0;
  }
  void Release() override {}

  std::vector<Subscription> subscriptions;
  std::vector<Fired> fired;
};

// An event with the given data bytes.
class FakeEvent final : public IEvent {
 public:
  explicit FakeEvent(std::string data) : m_data(std::move(data)) {}
  const void* GetData(std::uint32_t* length) override {
    *length = static_cast<std::uint32_t>(m_data.size());
    return m_data.data();
  }
  std::uint16_t GetEventId() override { return world_event::MapChangeAnnounced; }
  std::int32_t GetSourceType() override { return world_event::MapChangeSourceType; }
  std::uint64_t GetSourceId() override { return 0; }

 private:
  const std::string m_data;
};

// A resource file loader that notes every call, as one text each; CheckMapFiles answers
// `missing`.
class FakeResFileLoader final : public IResFileLoader {
 public:
  int RequestFile(std::int32_t entryId, std::int32_t priority) override;
  int CountFinished(std::int32_t) override { return 0; }
  void CountFailed(std::int32_t, std::int32_t) override {}
  int DropRequest(std::int32_t) override { return 1; }
  void SetNotifyWhenDone(std::int32_t notify) override;
  void SetPendingMapChange(std::int32_t a, std::int32_t mapId, std::int32_t c,
                           std::int32_t d) override;
  void AwaitMapFile(std::int32_t entryId, const char* name) override;
  int CheckMapFiles() override {
    calls.emplace_back("CheckMapFiles");
    return missing;
  }
  std::int32_t GetNotifyWhenDone() override { return 0; }
  void SendMapReady() override { calls.emplace_back("SendMapReady"); }
  void AddCounter(std::int32_t, std::int32_t) override {}

  int Count(const std::string& call) const;

  std::vector<std::string> calls;
  int missing = 0;
};

// A timer axis that keeps the timers set and fires only when told; its time stands still.
class FakeTimerAxis final : public ITimerAxis {
 public:
  struct Timer {
    ITimerHandler* handler;
    std::uint32_t intervalMs;
  };

  void FireTimers() override {}
  bool SetTimer(std::uint32_t id, ITimerHandler* handler, std::uint32_t intervalMs,
                const char*) override {
    timers[id] = {handler, intervalMs};
    return true;
  }
  void KillTimer(std::uint32_t id, ITimerHandler*) override { timers.erase(id); }
  std::uint32_t GetTime() override { return 123456; }
  void Release() override {}

  // Fires the timer as if its interval had passed.
  void Fire(std::uint32_t id) {
    if (const auto found = timers.find(id); found != timers.end()) {
      found->second.handler->OnTimer(id);
    }
  }

  std::map<std::uint32_t, Timer> timers;
};

// Time that passes only when the map loader sleeps, and the fake resource file loader.
class FakeEnvironment final : public CMapLoaderEnvironment {
 public:
  std::uint32_t TickCount() override { return now; }
  void Sleep(std::uint32_t milliseconds) override {
    sleeps.push_back(milliseconds);
    now += milliseconds;
  }
  IResFileLoader* GetResFileLoader() override { return loader; }

  std::uint32_t now = 1000;
  std::vector<std::uint32_t> sleeps;
  IResFileLoader* loader = nullptr;
};

// The configuration manager with the maps the test gives it.
class FakeConfigManager final : public CConfigManager {
 public:
  const MapInfoRecord* FindMapInfo(int mapId) override;
  MapInfoRecord& AddMap(int mapId, const char* name, const char* stem);

  std::vector<MapInfoRecord> maps;
};

// g with a fresh world, the fake environment in the map loader, headless message boxes and
// the recording trace; everything installed is taken out again afterwards.
class WorldFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The trace lines written since SetUp.
  std::vector<TraceEntry> NewTraceLines() const;
  // A thing of the fake kind, already in the world's thing table.
  FakeThing* AddThing(std::uint32_t uidLow, std::uint32_t uidHigh, std::uint16_t classId = 1);

  std::vector<std::uint64_t> releases;
  FakeThingFactory factory{&releases};
  FakeEnvironment environment;
  FakeResFileLoader loader;

 private:
  std::size_t m_traceStart = 0;
};

// Little-endian message bodies.
std::string U32(std::uint32_t value);
std::string U16(std::uint16_t value);

}  // namespace world_test
