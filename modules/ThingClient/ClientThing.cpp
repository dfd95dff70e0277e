#include "modules/ThingClient/ClientThing.h"

#include <algorithm>
#include <cstddef>

#include "interfaces/ClientWorld.h"
#include "interfaces/Global.h"

namespace {

// A non-null pointer for a received block that happens to be empty.
const std::uint8_t kEmpty = 0;

constexpr std::uint32_t kPlaceSize = 8;
constexpr std::size_t kMaxNameBytes = 31;
// What a thing reads of a context: the place, the longest name and its NUL.
constexpr std::uint32_t kKeptContextBytes = kPlaceSize + kMaxNameBytes + 1;
// What it reads of a main action: a walk's point.
constexpr std::uint32_t kKeptMainActionBytes = kPlaceSize;

std::int32_t ReadI32(const std::uint8_t* bytes) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) |
                                   static_cast<std::uint32_t>(bytes[1]) << 8 |
                                   static_cast<std::uint32_t>(bytes[2]) << 16 |
                                   static_cast<std::uint32_t>(bytes[3]) << 24);
}

// The GBK text up to its NUL or the end, cut to the longest run of whole characters that
// fits: a byte from 0x81 on starts a two-byte character.
std::string ReadName(const std::uint8_t* bytes, std::size_t length) {
  std::size_t end = 0;
  while (end < length && bytes[end] != 0) {
    const std::size_t size = bytes[end] >= 0x81 ? 2 : 1;
    if (end + size > kMaxNameBytes || end + size > length) break;
    end += size;
  }
  return {reinterpret_cast<const char*>(bytes), end};
}

}  // namespace

void CClientThing::Block::Assign(const void* data, std::uint32_t length, std::uint32_t kept) {
  received = true;
  const auto* const first = static_cast<const std::uint8_t*>(data);
  if (first == nullptr) length = 0;
  bytes.assign(first, first + std::min(length, kept));
}

const std::uint8_t* CClientThing::Block::Get(std::uint32_t* length) const {
  if (length != nullptr) *length = static_cast<std::uint32_t>(bytes.size());
  if (!received) return nullptr;
  return bytes.empty() ? &kEmpty : bytes.data();
}

void CClientThing::Release() {
  if (m_global != nullptr) {
    // The world is reached through g's fields, as the module contract allows.
    if (IClientWorld* const world = GlobalFieldsOf(*m_global).m_pWorld) {
      world->GetThingTable()->Remove(this);
    }
  }
  delete this;
}

void CClientThing::OnPrivateContext(const void* data, std::uint32_t length) {
  m_privateContext.Assign(data, length, kKeptContextBytes);
  Place(data, length, true);
}

void CClientThing::OnPublicContext(const void* data, std::uint32_t length) {
  m_publicContext.Assign(data, length, kKeptContextBytes);
  Place(data, length, true);
}

void CClientThing::OnMainAction(std::uint16_t messageId, const void* data, std::uint32_t length) {
  m_lastMainAction.Assign(data, length, kKeptMainActionBytes);
  m_lastMessageId = messageId;
  ++m_mainActionCount;
  if (messageId == kWalkAction) Place(data, length, false);
}

void CClientThing::Place(const void* data, std::uint32_t length, bool withName) {
  if (data == nullptr || length < kPlaceSize) return;
  const auto* const bytes = static_cast<const std::uint8_t*>(data);
  m_x = ReadI32(bytes);
  m_y = ReadI32(bytes + 4);
  m_placed = true;
  if (withName) m_name = ReadName(bytes + kPlaceSize, length - kPlaceSize);
}

int CClientThing::GetMapPosition(std::int32_t* x, std::int32_t* y) {
  if (!m_placed) return 0;
  if (x != nullptr) *x = m_x;
  if (y != nullptr) *y = m_y;
  return 1;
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
