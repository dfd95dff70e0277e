#pragma once

#include <cstdint>

class IGlobal;

// The 64-bit thing identifier from its two 32-bit words as the server sends them.
constexpr std::uint64_t MakeThingUid(std::uint32_t low, std::uint32_t high) {
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

// A game thing of the current map, made by the thing factory.
class IThing {
 public:
  virtual std::uint64_t GetUid() = 0;
  // The server's private context data (what only the owner sees).
  virtual void OnPrivateContext(const void* data, std::uint32_t length) = 0;
  // The server's public context data (what everybody sees).
  virtual void OnPublicContext(const void* data, std::uint32_t length) = 0;
  virtual void OnMainAction(std::uint16_t messageId, const void* data, std::uint32_t length) = 0;
  virtual void Release() = 0;

  // What the thing has received, for whoever inspects it. Each context is the latest one
  // (the creation's data counts), null with length 0 before the first.
  virtual std::uint16_t GetThingClassID() = 0;
  virtual const std::uint8_t* GetPrivateContext(std::uint32_t* length) = 0;
  virtual const std::uint8_t* GetPublicContext(std::uint32_t* length) = 0;
  // The number of main actions so far; the latest one's id and data (null, 0 before the first).
  virtual std::uint32_t GetMainActionCount() = 0;
  virtual const std::uint8_t* GetLastMainAction(std::uint16_t* messageId,
                                                std::uint32_t* length) = 0;
  // Where the thing stands, in map pixels (the point under its feet), as the server's data
  // last placed it: 1 with the point, or 0 with x and y untouched while nothing has placed
  // it. The defaults serve things that never have a place or a name.
  virtual int GetMapPosition(std::int32_t* /*x*/, std::int32_t* /*y*/) { return 0; }
  // The thing's name as the server's data gave it (GBK); empty while it has none.
  virtual const char* GetName() { return ""; }

 protected:
  ~IThing() = default;
};

// The thing factory of ThingClient.dll.
class IThingFactory {
 public:
  // A new thing of the class from private context data; null for class id 0, which no
  // thing class has.
  virtual IThing* CreatePrivateThing(std::uint16_t thingClassId, std::uint32_t uidLow,
                                     std::uint32_t uidHigh, const void* data,
                                     std::uint32_t length) = 0;
  // The same from public context data.
  virtual IThing* CreatePublicThing(std::uint16_t thingClassId, std::uint32_t uidLow,
                                    std::uint32_t uidHigh, const void* data,
                                    std::uint32_t length) = 0;
  // Things outlive the factory; each is released on its own.
  virtual void Release() = 0;

 protected:
  ~IThingFactory() = default;
};

inline constexpr int kThingFactoryVersion = 2;

// "CreateClientThingFactory": version, g, where to store the factory. Non-zero on success.
using CreateClientThingFactoryFn = int (*)(int version, IGlobal* global, IThingFactory** factory);
