#pragma once

#include <cstdint>

// The header that starts every message the executable sends to the game server: three
// 16-bit little-endian words, 5, 5 and the message id.
struct MessageHeader {
  MessageHeader() = default;
  explicit MessageHeader(std::uint16_t messageId) : m_wSubType(5), m_wMessageId(messageId) {}

  std::uint16_t m_wMainType = 5;
  std::uint16_t m_wSubType = 0;
  std::uint16_t m_wMessageId = 0;
};
static_assert(sizeof(MessageHeader) == 6);

// Ids of the messages the executable sends.
namespace server_message {
inline constexpr std::uint16_t LeaveGame = 4138;
inline constexpr std::uint16_t MapChangeReady = 4257;
}  // namespace server_message

// A byte cursor over a buffer that the caller owns: messages are written into it and sent
// with GetBufferOffset as their length. A write that does not fit is data loss the
// developers want analysed: it alarms the monitoring agent and forces a dump, and the game
// goes on.
class CDataArchive {
 public:
  // A null buffer or a length of 0 or less leaves the archive without room.
  CDataArchive(void* buffer, int length);
  CDataArchive(const CDataArchive&) = delete;
  CDataArchive& operator=(const CDataArchive&) = delete;

  // 1 when all bytes were copied; 0 for nothing to write or a write that does not fit.
  virtual int Write(const void* source, int length);
  // 1 when all bytes were copied out; 0 otherwise, quietly.
  virtual int Read(void* destination, int length);
  // The buffer at the position.
  virtual void* GetBuffer();
  // Move by an offset or to a position: the position before the move, or -1 (no move) when
  // the result would leave 0 to the capacity.
  virtual int Seek(int offset);
  virtual int SeekTo(int position);
  virtual int GetBufferOffset();
  virtual int GetLeftBufferLen();
  virtual ~CDataArchive() = default;

 private:
  std::int32_t m_nPosition = 0;
  std::uint8_t* m_pBuffer = nullptr;
  std::int32_t m_nCapacity = 0;
};
