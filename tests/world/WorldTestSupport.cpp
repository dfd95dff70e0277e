/*
 * Records what the world code does to its surroundings and puts the shared global state in place
 * around each test. The fixture points g and the map loader at its own fakes in SetUp and takes
 * them out in TearDown, because those globals outlive it. The fakes write calls and data into
 * strings and lists that a test compares afterwards. The trace is the exception: one object serves
 * the whole program, so each fixture remembers where its own lines begin.
 */
#include "tests/world/WorldTestSupport.h"

#include <algorithm>
#include <cstdio>

#include "diag/TraceLine.h"
#include "platform/Environment.h"

namespace world_test {
namespace {

std::string Bytes(const void* data, std::uint32_t length) {
  return data != nullptr ? std::string(static_cast<const char*>(data), length) : "<null>";
}

}  // namespace

bool RecordingTrace::WriteMessage(const char* text, std::uint32_t colour, int, int, int, int) {
  lines.push_back({text, colour});
  return true;
}

bool RecordingTrace::WriteLine(const char* text, std::uint32_t colour, int, int, int, int) {
  lines.push_back({text, colour});
  return true;
}

// Attaching happens once, in the static's initialiser, after the trace itself has been
// constructed. Lines pile up over all tests and are not cleared between them.
RecordingTrace& Trace() {
  static RecordingTrace trace;
  static const bool attached = g_TraceHelper.Attach(&trace);
  (void)attached;
  return trace;
}

void FakeThing::OnPrivateContext(const void* data, std::uint32_t length) {
  privateContext = Bytes(data, length);
}

void FakeThing::OnPublicContext(const void* data, std::uint32_t length) {
  publicContext = Bytes(data, length);
}

void FakeThing::OnMainAction(std::uint16_t messageId, const void* data, std::uint32_t length) {
  ++m_mainActions;
  lastMessageId = messageId;
  lastAction = Bytes(data, length);
}

// The order matters: the uid is noted and the table entry removed while the object still exists,
// then it deletes itself. Things must therefore come from new and not be touched after this call.
void FakeThing::Release() {
  if (m_releases != nullptr) m_releases->push_back(m_uid);
  if (leavesTable) g.m_World.GetThingTable()->Remove(this);
  delete this;
}

// The pointer leads into the thing's own string and holds only until the next private context or
// the release.
const std::uint8_t* FakeThing::GetPrivateContext(std::uint32_t* length) {
  *length = static_cast<std::uint32_t>(privateContext.size());
  return reinterpret_cast<const std::uint8_t*>(privateContext.data());
}

const std::uint8_t* FakeThing::GetPublicContext(std::uint32_t* length) {
  *length = static_cast<std::uint32_t>(publicContext.size());
  return reinterpret_cast<const std::uint8_t*>(publicContext.data());
}

const std::uint8_t* FakeThing::GetLastMainAction(std::uint16_t* messageId,
                                                 std::uint32_t* length) {
  *messageId = lastMessageId;
  *length = static_cast<std::uint32_t>(lastAction.size());
  return reinterpret_cast<const std::uint8_t*>(lastAction.data());
}

IThing* FakeThingFactory::CreatePrivateThing(std::uint16_t thingClassId, std::uint32_t uidLow,
                                             std::uint32_t uidHigh, const void* data,
                                             std::uint32_t length) {
  // Counted before the class is checked, so a refused request for class 0 counts too.
  ++creations;
  if (thingClassId == 0) return nullptr;
  auto* thing = new FakeThing(MakeThingUid(uidLow, uidHigh), thingClassId, m_releases);
  thing->OnPrivateContext(data, length);
  return thing;
}

IThing* FakeThingFactory::CreatePublicThing(std::uint16_t thingClassId, std::uint32_t uidLow,
                                            std::uint32_t uidHigh, const void* data,
                                            std::uint32_t length) {
  ++creations;
  if (thingClassId == 0) return nullptr;
  auto* thing = new FakeThing(MakeThingUid(uidLow, uidHigh), thingClassId, m_releases);
  thing->OnPublicContext(data, length);
  return thing;
}

int FakeResFileLoader::RequestFile(std::int32_t entryId, std::int32_t priority) {
  // Count compares this text exactly, so its words and spaces are part of what tests rely on:
  // entry 7 with priority 2 gives "RequestFile 7 2".
  calls.push_back("RequestFile " + std::to_string(entryId) + " " + std::to_string(priority));
  return 0;
}

void FakeResFileLoader::AwaitMapFile(std::int32_t entryId, const char* name) {
  calls.push_back("AwaitMapFile " + std::to_string(entryId) + " " + name);
}

void FakeResFileLoader::SetNotifyWhenDone(std::int32_t notify) {
  calls.push_back("SetNotifyWhenDone " + std::to_string(notify));
}

void FakeResFileLoader::SetPendingMapChange(std::int32_t a, std::int32_t mapId, std::int32_t c,
                                            std::int32_t d) {
  calls.push_back("SetPendingMapChange " + std::to_string(a) + " " + std::to_string(mapId) +
                  " " + std::to_string(c) + " " + std::to_string(d));
}

int FakeResFileLoader::Count(const std::string& call) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

const MapInfoRecord* FakeConfigManager::FindMapInfo(int mapId) {
  // The first record with the id wins if a map was added twice, and an unknown id gives null.
  for (const MapInfoRecord& record : maps) {
    if (record.mapid == mapId) return &record;
  }
  return nullptr;
}

MapInfoRecord& FakeConfigManager::AddMap(int mapId, const char* name, const char* stem) {
  // Starts zeroed, so fields not set below are 0. A stem of "a" gives a.map, a.mai and a_mini.bmp;
  // names too long for their field are cut but still terminated.
  MapInfoRecord record{};
  record.mapid = mapId;
  std::snprintf(record.mapname, sizeof record.mapname, "%s", name);
  std::snprintf(record.mapfile, sizeof record.mapfile, "%s.map", stem);
  std::snprintf(record.maifile, sizeof record.maifile, "%s.mai", stem);
  std::snprintf(record.minimapfile, sizeof record.minimapfile, "%s_mini.bmp", stem);
  std::snprintf(record.worldmapfile, sizeof record.worldmapfile, "world.bmp");
  record.usedynamic = 1;
  record.minimaprate = 20;
  maps.push_back(record);
  // The reference is to the stored copy, so a test can adjust it, but the next AddMap may move the
  // records and invalidate it.
  return maps.back();
}

void WorldFixture::SetUp() {
  plat::SetEnvironment("VELMORA_HEADLESS", "1");
  // This call also attaches the trace if no earlier test did.
  m_traceStart = Trace().lines.size();
  g.m_pWorld = &g.m_World;
  g.m_pThingFactory = &factory;
  environment.loader = &loader;
  g_MapLoader.SetEnvironment(&environment);
}

void WorldFixture::TearDown() {
  // Comes first, while the fixture's release log still exists: a fake thing released now writes
  // its uid there.
  g.m_World.ClearThings();
  g.m_World.SetThingsNotOwned(0);
  g.m_pWorld = nullptr;
  g.m_pThingFactory = nullptr;
  g.m_pGameApp = nullptr;
  g.m_pNetLink = nullptr;
  g.m_pEventServer = nullptr;
  g.m_pConfigManager = nullptr;
  g.m_pUIRoot = nullptr;
  // Install only overwrites the pointer, so fakes owned by a test are dropped here without being
  // released.
  Install(g_MapLoader.GetControllerHolder(), static_cast<IController*>(nullptr));
  Install(g_TeamHelper, static_cast<ITeamClient*>(nullptr));
  Install(g.m_TimerAxisHelper, static_cast<ITimerAxis*>(nullptr));
  g_MapLoader.SetEnvironment(nullptr);
}

std::vector<TraceEntry> WorldFixture::NewTraceLines() const {
  const std::vector<TraceEntry>& lines = Trace().lines;
  // Returns copies, so later trace output does not change the result.
  return {lines.begin() + static_cast<std::ptrdiff_t>(m_traceStart), lines.end()};
}

FakeThing* WorldFixture::AddThing(std::uint32_t uidLow, std::uint32_t uidHigh,
                                  std::uint16_t classId) {
  // Made with new because the thing's Release deletes it; its uid then appears in releases.
  auto* thing = new FakeThing(MakeThingUid(uidLow, uidHigh), classId, &releases);
  EXPECT_EQ(g.m_World.GetThingTable()->Add(thing), 1);
  return thing;
}

// Lowest byte first, with zero bytes kept: 140 becomes 8C 00 00 00.
std::string U32(std::uint32_t value) {
  return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
          static_cast<char>(value >> 24)};
}

std::string U16(std::uint16_t value) {
  return {static_cast<char>(value), static_cast<char>(value >> 8)};
}

}  // namespace world_test
