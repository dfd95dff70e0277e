#include "modules/ThingClient/ClientThing.h"

#include "host/Global.h"

namespace {

// A non-null pointer for a received block that happens to be empty.
const std::uint8_t kEmpty = 0;

}  // namespace

void CClientThing::Block::Assign(const void* data, std::uint32_t length) {
  received = true;
  const auto* const first = static_cast<const std::uint8_t*>(data);
  if (first == nullptr) length = 0;
  bytes.assign(first, first + length);
}

const std::uint8_t* CClientThing::Block::Get(std::uint32_t* length) const {
  if (length != nullptr) *length = static_cast<std::uint32_t>(bytes.size());
  if (!received) return nullptr;
  return bytes.empty() ? &kEmpty : bytes.data();
}

void CClientThing::Release() {
  if (m_global != nullptr) {
    // Like every game module, the thing library knows the service object's layout.
    if (CClientWorld* const world = static_cast<CGlobal*>(m_global)->m_pWorld) {
      world->GetThingTable()->Remove(this);
    }
  }
  delete this;
}

void CClientThing::OnPrivateContext(const void* data, std::uint32_t length) {
  m_privateContext.Assign(data, length);
}

void CClientThing::OnPublicContext(const void* data, std::uint32_t length) {
  m_publicContext.Assign(data, length);
}

void CClientThing::OnMainAction(std::uint16_t messageId, const void* data, std::uint32_t length) {
  m_lastMainAction.Assign(data, length);
  m_lastMessageId = messageId;
  ++m_mainActionCount;
}

const std::uint8_t* CClientThing::GetPrivateContext(std::uint32_t* length) {
  return m_privateContext.Get(length);
}

const std::uint8_t* CClientThing::GetPublicContext(std::uint32_t* length) {
  return m_publicContext.Get(length);
}

const std::uint8_t* CClientThing::GetLastMainAction(std::uint16_t* messageId,
                                                    std::uint32_t* length) {
  if (messageId != nullptr) *messageId = m_lastMessageId;
  return m_lastMainAction.Get(length);
}
