/*
 * Hands each fired event to the matching subscriptions one after another, in the order they were
 * made, before FireEvent returns. Sinks may subscribe, unsubscribe or fire further events from
 * inside OnEvent. To allow this, Unsubscribe only marks an entry while a delivery runs, and the
 * marked entries are erased once the delivery depth is back at 0.
 */
#include "modules/Event/EventServer.h"

#include <cstdio>
#include <type_traits>

#include "interfaces/ModuleExport.h"
#include "interfaces/Trace.h"

namespace {

constexpr std::uint32_t kErrorColour = 0x7B0092;

// Lives on FireEvent's stack and borrows the caller's data, so a sink must copy whatever it needs
// after OnEvent returns. Null data forces the length to 0.
class CEvent final : public IEvent {
 public:
  CEvent(std::uint16_t eventId, std::int32_t sourceType, std::uint64_t sourceId,
         const void* data, std::uint32_t length)
      : m_eventId(eventId), m_sourceType(sourceType), m_sourceId(sourceId), m_data(data),
        m_length(data != nullptr ? length : 0) {}

  const void* GetData(std::uint32_t* length) override {
    if (length != nullptr) *length = m_length;
    return m_data;
  }
  std::uint16_t GetEventId() override { return m_eventId; }
  std::int32_t GetSourceType() override { return m_sourceType; }
  std::uint64_t GetSourceId() override { return m_sourceId; }

 private:
  const std::uint16_t m_eventId;
  const std::int32_t m_sourceType;
  const std::uint64_t m_sourceId;
  const void* const m_data;
  const std::uint32_t m_length;
};

}  // namespace

// Compares exactly, so a source type of 0 equals only 0 here, unlike in Matches. Skipping removed
// entries lets a sink subscribe again during the delivery in which it unsubscribed.
bool CEventServer::Subscription::IsFor(IEventSink* otherSink, std::uint16_t otherEventId,
                                       std::int32_t otherSourceType,
                                       std::uint64_t otherSourceId) const {
  return !removed && sink == otherSink && eventId == otherEventId &&
         sourceType == otherSourceType && sourceId == otherSourceId;
}

// A 0 in the subscription accepts any source type or id. One for event 7 with type 2 and id 0
// takes event 7 from every source of type 2. A sink holding both that and a 7, 0, 0 subscription
// is called twice.
bool CEventServer::Subscription::Matches(std::uint16_t firedEventId,
                                         std::int32_t firedSourceType,
                                         std::uint64_t firedSourceId) const {
  return !removed && eventId == firedEventId &&
         (sourceType == 0 || sourceType == firedSourceType) &&
         (sourceId == 0 || sourceId == firedSourceId);
}

CEventServer::Subscription* CEventServer::Find(IEventSink* sink, std::uint16_t eventId,
                                               std::int32_t sourceType,
                                               std::uint64_t sourceId) {
  for (Subscription& subscription : m_subscriptions) {
    if (subscription.IsFor(sink, eventId, sourceType, sourceId)) return &subscription;
  }
  return nullptr;
}

bool CEventServer::Subscribe(IEventSink* sink, std::uint16_t eventId, std::int32_t sourceType,
                             std::uint64_t sourceId, const char* description) {
  if (sink == nullptr) return false;
  if (Find(sink, eventId, sourceType, sourceId) == nullptr) {
    m_subscriptions.push_back(Subscription{sink, eventId, sourceType, sourceId});
    return true;
  }
  // A second subscription would deliver every event twice to the same sink.
  if (m_trace != nullptr) {
    char line[256];
    std::snprintf(line, sizeof line, "Event %u subscribed twice by %s",
                  static_cast<unsigned>(eventId), description != nullptr ? description : "");
    m_trace->WriteLine(line, kErrorColour, 0, 0, 1, 1);
  }
  return false;
}

bool CEventServer::Unsubscribe(IEventSink* sink, std::uint16_t eventId, std::int32_t sourceType,
                               std::uint64_t sourceId) {
  Subscription* const subscription = Find(sink, eventId, sourceType, sourceId);
  if (subscription == nullptr) return false;
  // Matches is checked just before each call, so the mark also stops an event already being
  // delivered from reaching this subscription later in the loop.
  subscription->removed = true;
  if (m_deliveryDepth == 0) std::erase_if(m_subscriptions, [](const auto& s) { return s.removed; });
  return true;
}

int CEventServer::FireEvent(std::uint16_t eventId, std::int32_t sourceType,
                            std::uint64_t sourceId, const void* data, std::uint32_t length) {
  CEvent event(eventId, sourceType, sourceId, data, length);
  ++m_deliveryDepth;
  // Subscriptions added by the sinks lie beyond this count and wait for the next event;
  // indexes stay valid because nothing is erased during a delivery.
  const std::size_t count = m_subscriptions.size();
  int delivered = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!m_subscriptions[i].Matches(eventId, sourceType, sourceId)) continue;
    // The sink may add subscriptions and so move the list's storage, which is why the entry is
    // looked up by index on each pass and no reference is held across the call.
    m_subscriptions[i].sink->OnEvent(&event);
    ++delivered;
  }
  // An event fired from a sink takes the depth from 1 to 2 and back to 1, so nothing is erased
  // under the outer loop; only the outermost call cleans up.
  if (--m_deliveryDepth == 0) {
    std::erase_if(m_subscriptions, [](const auto& s) { return s.removed; });
  }
  return delivered;
}

// Must not be called from a sink during a delivery, because FireEvent still uses the members after
// OnEvent returns.
void CEventServer::Release() { delete this; }

MODULE_EXPORT int CreateEventServer(IEventServer** server, IResMgr*, ITrace* trace,
                                    const char*, int version) {
  if (server == nullptr || version != kEventServerVersion) return 0;
  *server = new CEventServer(trace);
  return 1;
}

static_assert(std::is_same_v<decltype(&CreateEventServer), CreateEventServerFn>);
