#pragma once

#include <cstdint>
#include <vector>

#include "interfaces/ThingFactory.h"

// A thing of the ThingClient.dll stand-in: it keeps what the server sent it, the latest
// private and public context and the latest main action.
//
// Its release takes it out of the thing table of the world that g points to, as the world's
// release-all loop relies on, and destroys it.
class CClientThing final : public IThing {
 public:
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

 private:
  // A received block; "received" tells an empty block from none at all.
  struct Block {
    bool received = false;
    std::vector<std::uint8_t> bytes;

    void Assign(const void* data, std::uint32_t length);
    const std::uint8_t* Get(std::uint32_t* length) const;
  };

  IGlobal* const m_global;
  const std::uint16_t m_thingClassId;
  const std::uint64_t m_uid;
  Block m_privateContext;
  Block m_publicContext;
  Block m_lastMainAction;
  std::uint16_t m_lastMessageId = 0;
  std::uint32_t m_mainActionCount = 0;
};
