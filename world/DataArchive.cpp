#include "world/DataArchive.h"

#include <bit>
#include <cstring>

#include "diag/MiniDump.h"
#include "world/AgentReport.h"

static_assert(std::endian::native == std::endian::little,
              "messages are written in the server's byte order");

namespace {

constexpr int kOverlongMessageAlarm = 872877;

}  // namespace

CDataArchive::CDataArchive(void* buffer, int length) {
  if (buffer != nullptr && length > 0) {
    m_nPosition = 0;
    m_pBuffer = static_cast<std::uint8_t*>(buffer);
    m_nCapacity = length;
  }
}

// Positions are summed in 64 bits: a huge length must fail the check, not wrap past it.

int CDataArchive::Write(const void* source, int length) {
  if (source == nullptr || length <= 0) return 0;
  if (std::int64_t{m_nPosition} + length > m_nCapacity) {
    ReportToAgent(kOverlongMessageAlarm,
                  "消息长度超过最大消息长度，可能造成数据丢失,生成dmp,请尽快分析");
    WriteDumpNamed("CDataArchive");
    return 0;
  }
  std::memcpy(m_pBuffer + m_nPosition, source, static_cast<std::size_t>(length));
  m_nPosition += length;
  return 1;
}

int CDataArchive::Read(void* destination, int length) {
  if (destination == nullptr || length <= 0 || std::int64_t{m_nPosition} + length > m_nCapacity) {
    return 0;
  }
  std::memcpy(destination, m_pBuffer + m_nPosition, static_cast<std::size_t>(length));
  m_nPosition += length;
  return 1;
}

void* CDataArchive::GetBuffer() { return m_pBuffer + m_nPosition; }

int CDataArchive::Seek(int offset) {
  const std::int64_t target = std::int64_t{m_nPosition} + offset;
  if (target > m_nCapacity || target < 0) return -1;
  const int previous = m_nPosition;
  m_nPosition = static_cast<std::int32_t>(target);
  return previous;
}

int CDataArchive::SeekTo(int position) {
  if (position > m_nCapacity || position < 0) return -1;
  const int previous = m_nPosition;
  m_nPosition = position;
  return previous;
}

int CDataArchive::GetBufferOffset() { return m_nPosition; }

int CDataArchive::GetLeftBufferLen() { return m_nCapacity - m_nPosition; }
