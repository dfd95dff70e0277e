/*
 * Keeps the current map's things in a table keyed by uid and connects the world to the controller,
 * the event server and the map loader. Create registers the addresses of the world's own receiver
 * and sink members, so the world must stay in place while they are registered. A map-change
 * announcement then reaches its sink, which updates the interface and has the loader prepare the
 * files. The table holds plain pointers: ReleaseAll calls Release on its things, while ForgetAll
 * drops the pointers without touching them.
 */
#include "world/ClientWorld.h"

#include <cstring>

#include "interfaces/Controller.h"
#include "interfaces/ThingFactory.h"
#include "interfaces/TimerAxis.h"
#include "interfaces/UserInterface.h"
#include "platform/Settings.h"
#include "world/MapLoader.h"
#include "world/WorldHost.h"

namespace {

constexpr std::size_t kInitialBuckets = 1024;
constexpr const char* kSubscriber = "CClientWorld::Create";

// The user-interface windows that a map change announcement resets and sets.
constexpr int kMapChangeWindow = 171;
constexpr int kMapChangeWindowState = 5;
constexpr int kOtherWindow = 90;
constexpr int kOtherWindowState = 0;

// The event's data is copied over this byte for byte, so the order and width of the fields must
// match what is sent. OnEvent turns down data of another length than these 16 bytes.
struct Announcement {
  std::int32_t a;
  std::int32_t c;
  std::int32_t d;
  std::int32_t mapId;
};
static_assert(sizeof(Announcement) == 16);

}  // namespace

CThingTable::CThingTable() : m_things(kInitialBuckets) {}

void CThingTable::ReleaseAll() {
  while (!m_things.empty()) {
    // Copies the pair and starts from begin() on each pass, because Release may take the entry out
    // of the table and so invalidate an iterator or reference to it.
    const auto [uid, thing] = *m_things.begin();
    thing->Release();
    // A thing whose release did not take it out must not keep the loop going.
    if (const auto left = m_things.find(uid); left != m_things.end() && left->second == thing) {
      m_things.erase(left);
    }
  }
}

IThing* CThingTable::Find(std::uint32_t uidLow, std::uint32_t uidHigh) {
  const auto found = m_things.find(MakeThingUid(uidLow, uidHigh));
  return found != m_things.end() ? found->second : nullptr;
}

// The first thing under a uid stays: a second one with the same uid is refused with 0. The
// MaxThings limit is not checked here; HasRoomForThing answers that for the caller.
int CThingTable::Add(IThing* thing) {
  if (thing == nullptr) return 0;
  return m_things.try_emplace(thing->GetUid(), thing).second ? 1 : 0;
}

int CThingTable::Remove(IThing* thing) {
  if (thing == nullptr) return 0;
  const auto found = m_things.find(thing->GetUid());
  // The pointer must match as well as the uid: if a thing was refused as a duplicate, removing it
  // must not take out the one that holds the uid.
  if (found == m_things.end() || found->second != thing) return 0;
  m_things.erase(found);
  return 1;
}

// Takes out whatever is stored under the uid without calling Release; the result is 1 or 0, as
// uids are unique in the table.
int CThingTable::RemoveByUid(std::uint32_t uidLow, std::uint32_t uidHigh) {
  return static_cast<int>(m_things.erase(MakeThingUid(uidLow, uidHigh)));
}

// The list is a snapshot in no particular order, refilled in the same vector by each call. Adding
// or removing things does not change it, but another call overwrites what an earlier caller still
// refers to.
const std::vector<IThing*>& CThingTable::ListAll() {
  m_list.clear();
  m_list.reserve(m_things.size());
  for (const auto& entry : m_things) m_list.push_back(entry.second);
  return m_list;
}

void CThingTable::ForgetAll() { m_things.clear(); }

// Each service that is absent is skipped, and the result is 1 even then.
int CClientWorld::Create() {
  if (IController* const controller = GlobalFields().GetController()) {
    controller->RegisterDataReceiver(world_message::MainType, world_message::MainAction,
                                     &m_MainActionReceiver);
    controller->RegisterDataReceiver(world_message::MainType, world_message::PrivateContext,
                                     &m_PrivateContextReceiver);
    controller->RegisterDataReceiver(world_message::MainType, world_message::PublicContext,
                                     &m_PublicContextReceiver);
    controller->RegisterDataReceiver(world_message::MainType, world_message::ChangeMap,
                                     &m_ChangeMapReceiver);
    controller->RegisterDataReceiver(world_message::MainType, world_message::CountFee,
                                     &m_CountFeeReceiver);
  }
  if (IEventServer* const events = GlobalFields().m_pEventServer) {
    events->Subscribe(&m_AnnouncementSink, world_event::MapChangeAnnounced,
                      world_event::MapChangeSourceType, 0, kSubscriber);
    events->Subscribe(&m_IdleSink, world_event::Idle, world_event::IdleSourceType, 0, kSubscriber);
  }
  if (ITimerAxis* const timerAxis = WorldHost().TimerAxis().Get()) {
    GlobalFields().m_nMapTimer = static_cast<int>(timerAxis->GetTime());
  }
  const int maxThings = plat::ReadProfileInt("Option", "MaxThings",
                                             static_cast<int>(kDefaultMaxThings), ".\\config.ini");
  // Tested before the cast, since a negative number would turn into a huge limit.
  m_maxThings = maxThings > 0 ? static_cast<std::size_t>(maxThings) : kDefaultMaxThings;
  return 1;
}

void CClientWorld::ClearThings() {
  // Forgetting first leaves ReleaseAll an empty table, so things the world does not own are never
  // released here.
  if (m_bThingsNotOwned != 0) m_ThingTable.ForgetAll();
  m_ThingTable.ReleaseAll();
  m_lastRefusalLine.reset();
}

bool CClientWorld::RefusalLineDue(std::uint32_t now) {
  constexpr std::uint32_t kRefusalLineIntervalMs = 1000;
  // The unsigned difference stays right when the tick count wraps round: from 0xFFFFFF00 to 0x100
  // is 512 ms, so no line is due yet.
  if (m_lastRefusalLine && now - *m_lastRefusalLine < kRefusalLineIntervalMs) return false;
  m_lastRefusalLine = now;
  return true;
}

int CClientWorld::GetMapID() { return g_MapLoader.GetMapID(); }

void CClientWorld::CAnnouncementSink::OnEvent(IEvent* event) {
  IUserInterfaceRoot* const root = GlobalFields().m_pUIRoot;
  IController* const controller = GlobalFields().GetController();
  if (event == nullptr || root == nullptr || controller == nullptr) return;
  std::uint32_t length = 0;
  const void* const data = event->GetData(&length);
  if (data == nullptr || length != sizeof(Announcement)) return;
  Announcement announcement;
  // Copied rather than read through a cast pointer, as the event's data need not be aligned for
  // 32-bit values.
  std::memcpy(&announcement, data, sizeof announcement);

  root->ResetWindow(kMapChangeWindow);
  root->SetWindowState(kMapChangeWindow, kMapChangeWindowState);
  controller->SetMapChanging(0);
  root->SetWindowState(kOtherWindow, kOtherWindowState);
  // The map id is the last field of the announcement but the second argument here.
  g_MapLoader.PrepareMapFiles(announcement.a, announcement.mapId, announcement.c,
                              announcement.d);
}
