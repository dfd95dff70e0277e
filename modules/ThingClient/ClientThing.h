#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interfaces/ThingFactory.h"

// A thing of the ThingClient.dll stand-in: it keeps what it reads of what the server sent
// it, the latest private and public context and the latest main action, and where that data
// places it. Of each block only the head that it reads is kept (a context's place and name,
// 40 bytes at most; a main action's point, 8 bytes), so that a server's large blocks cost
// nothing per thing.
//
// The data the stand-in reads (integers little-endian, the same for every thing class):
//   context, private or public: x, y (4 bytes each, signed: the map pixel under the thing's
//     feet), then the thing's name in GBK up to a NUL or the end of the data (the first 31
//     bytes are kept, cut at a character boundary);
//   main action 1 (walk): x, y (4 bytes each), the point the thing has walked to.
// Shorter data and other actions leave the place and the name as they were.
//
// Its release takes it out of the thing table of the world that g points to, as the world's
// release-all loop relies on, and destroys it.
class CClientThing final : public IThing {
 public:
  // The main action that moves a thing.
  static constexpr std::uint16_t kWalkAction = 1;

  CClientThing(IGlobal* global, std::uint16_t thingClassId, std::uint64_t uid)
      : m_global(global), m_thingClassId(thingClassId), m_uid(uid) {}

  std::uint64_t GetUid() override { return m_uid; }
  void OnPrivateContext(const void* data, std::uint32_t length) override;
  void OnPublicContext(const void* data, std::uint32_t length) override;
  void OnMainAction(std::uint16_t messageId, const void* data, std::uint32_t length) override;
  void Release() override;

  std::uint16_t GetThingClassID() override { return m_thingClassId; }
  const std::uint8_t* GetPrivateContext(std::uint32_t* length) override;
  const std::uint8_t* GetPublicContext(std::uint32_t* length) override;
  std::uint32_t GetMainActionCount() override { return m_mainActionCount; }
  const std::uint8_t* GetLastMainAction(std::uint16_t* messageId, std::uint32_t* length) override;
  int GetMapPosition(std::int32_t* x, std::int32_t* y) override;
  const char* GetName() override { return m_name.c_str(); }

 private:
  // A received block; "received" tells an empty block from none at all.
  struct Block {
    bool received = false;
    std::vector<std::uint8_t> bytes;

    // Keeps at most the first "kept" bytes.
    void Assign(const void* data, std::uint32_t length, std::uint32_t kept);
    const std::uint8_t* Get(std::uint32_t* length) const;
  };

  // Takes the place, and the name when asked, from data that starts with x and y.
  void Place(const void* data, std::uint32_t length, bool withName);

  IGlobal* const m_global;
  const std::uint16_t m_thingClassId;
  const std::uint64_t m_uid;
  Block m_privateContext;
  Block m_publicContext;
  Block m_lastMainAction;
  std::uint16_t m_lastMessageId = 0;
  std::uint32_t m_mainActionCount = 0;
  bool m_placed = false;
  std::int32_t m_x = 0;
  std::int32_t m_y = 0;
  std::string m_name;
};
