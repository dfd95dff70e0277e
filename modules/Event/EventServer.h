#pragma once

#include <cstdint>
#include <vector>

#include "interfaces/EventServer.h"

// The event server of the Event.dll stand-in.
//
// The configuration file "Data\\Scp\\Event.res" would tune the event channels (which events
// are logged, for instance); the stand-in has nothing to tune and does not read it, so a
// missing file is no error.
//
// Subscriptions are kept in subscription order. While events are being delivered (a sink
// may fire further events) a removed subscription is only marked, so that the delivery
// loops never see the list change under them; the marks are swept once the outermost
// delivery has finished.
class CEventServer final : public IEventServer {
 public:
  explicit CEventServer(ITrace* trace) : m_trace(trace) {}

  bool Subscribe(IEventSink* sink, std::uint16_t eventId, std::int32_t sourceType,
                 std::uint64_t sourceId, const char* description) override;
  bool Unsubscribe(IEventSink* sink, std::uint16_t eventId, std::int32_t sourceType,
                   std::uint64_t sourceId) override;
  int FireEvent(std::uint16_t eventId, std::int32_t sourceType, std::uint64_t sourceId,
                const void* data, std::uint32_t length) override;
  void Release() override;

 private:
  struct Subscription {
    IEventSink* sink;
    std::uint16_t eventId;
    std::int32_t sourceType;
    std::uint64_t sourceId;
    bool removed = false;

    bool IsFor(IEventSink* otherSink, std::uint16_t otherEventId, std::int32_t otherSourceType,
               std::uint64_t otherSourceId) const;
    bool Matches(std::uint16_t firedEventId, std::int32_t firedSourceType,
                 std::uint64_t firedSourceId) const;
  };

  Subscription* Find(IEventSink* sink, std::uint16_t eventId, std::int32_t sourceType,
                     std::uint64_t sourceId);

  ITrace* const m_trace;
  std::vector<Subscription> m_subscriptions;
  int m_deliveryDepth = 0;
};
