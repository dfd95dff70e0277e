#pragma once

#include <cstdint>

class IResMgr;
class ITrace;

// One event as a sink receives it; valid during the sink's call only.
class IEvent {
 public:
  // The event's data bytes (null when it has none) and their number in length.
  virtual const void* GetData(std::uint32_t* length) = 0;
  virtual std::uint16_t GetEventId() = 0;
  virtual std::int32_t GetSourceType() = 0;
  virtual std::uint64_t GetSourceId() = 0;

 protected:
  ~IEvent() = default;
};

class IEventSink {
 public:
  virtual void OnEvent(IEvent* event) = 0;

 protected:
  ~IEventSink() = default;
};

// The event server of Event.dll: delivers events synchronously, on the firing thread, to
// every sink subscribed to them.
class IEventServer {
 public:
  // Subscribes the sink to an event from a source. A source type or source id of 0 in the
  // subscription stands for any. False for a null sink or a subscription that already exists.
  virtual bool Subscribe(IEventSink* sink, std::uint16_t eventId, std::int32_t sourceType,
                         std::uint64_t sourceId, const char* description) = 0;
  // Removes the subscription made with the same arguments; false when there is none.
  virtual bool Unsubscribe(IEventSink* sink, std::uint16_t eventId, std::int32_t sourceType,
                           std::uint64_t sourceId) = 0;
  // Delivers the event to every matching sink in the order of subscription, and returns how
  // many received it. Sinks may subscribe and unsubscribe while being called: a sink removed
  // meanwhile is not called any more, one added meanwhile is called from the next event on.
  virtual int FireEvent(std::uint16_t eventId, std::int32_t sourceType, std::uint64_t sourceId,
                        const void* data, std::uint32_t length) = 0;
  virtual void Release() = 0;

 protected:
  ~IEventServer() = default;
};

inline constexpr int kEventServerVersion = 1;

// "CreateEventServer": where to store the server, the resource manager, the trace, the path
// of the event configuration file, version. Non-zero on success.
using CreateEventServerFn = int (*)(IEventServer** server, IResMgr* resourceManager, ITrace* trace,
                                    const char* configFile, int version);
