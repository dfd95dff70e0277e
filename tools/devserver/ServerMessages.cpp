/*
 * Builds the frames the server sends and decodes the messages it receives. The builders put a body
 * together from little-endian pieces and pass it to Frame, which adds the three header words and
 * the length prefix. In the other direction ReadMapReady recognises one message by its ids and
 * body size, and Describe uses it to choose the log text. The functions share no state.
 */
#include "tools/devserver/ServerMessages.h"

#include <algorithm>
#include <cstdio>

namespace devserver {

namespace {

constexpr std::size_t kCountFeeBodySize = 140;
constexpr std::size_t kSpeakerSize = 32;
constexpr std::size_t kCountFeeTextOffset = 12;
constexpr std::int32_t kChangeMapKind = 1;

// Shifting puts the low byte first whatever the host's byte order: 4257 (0x10A1) becomes the bytes
// A1 10.
std::string U16(std::uint16_t value) {
  return {static_cast<char>(value), static_cast<char>(value >> 8)};
}

std::string U32(std::uint32_t value) {
  return {static_cast<char>(value), static_cast<char>(value >> 8),
          static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
}

std::string I32(std::int32_t value) { return U32(static_cast<std::uint32_t>(value)); }

}  // namespace

std::string Frame(std::uint16_t mainType, std::uint16_t subType, std::uint16_t messageId,
                  const std::string& body) {
  const std::string message = U16(mainType) + U16(subType) + U16(messageId) + body;
  // The prefix does not count itself: a change-map message has 6 header and 16 body bytes, so the
  // prefix says 22 and the frame is 26 bytes long.
  return U32(static_cast<std::uint32_t>(message.size())) + message;
}

std::string ChangeMapFrame(std::int32_t mapId, std::int32_t x, std::int32_t y) {
  return Frame(kWorldMainType, world_sub_type::ChangeMap, 0,
               I32(kChangeMapKind) + I32(mapId) + I32(x) + I32(y));
}

std::string AnnouncementFrame(const MapChange& change) {
  return Frame(kWorldMainType, world_sub_type::MapChangeAnnouncement, kAnnouncementEventId,
               I32(change.a) + I32(change.c) + I32(change.d) + I32(change.mapId));
}

std::string ContextFrame(std::uint16_t subType, ThingUid uid, std::uint16_t thingClassId,
                         const std::string& context) {
  return Frame(kWorldMainType, subType, 0,
               U32(uid.low) + U32(uid.high) + U16(thingClassId) + U16(0) + context);
}

std::string MainActionFrame(ThingUid uid, std::uint16_t actionId, const std::string& action) {
  return Frame(kWorldMainType, world_sub_type::MainAction, 0,
               U32(uid.low) + U32(uid.high) + U16(actionId) + action);
}

std::string ContextData(std::int32_t x, std::int32_t y, const std::string& name) {
  // The terminator is appended explicitly because joining strings does not carry one over.
  return I32(x) + I32(y) + name + std::string(1, '\0');
}

std::string WalkData(std::int32_t x, std::int32_t y) { return I32(x) + I32(y); }

std::string ChatFrame(std::int32_t channel, const std::string& speaker, const std::string& text) {
  std::string field(kSpeakerSize, '\0');
  const std::size_t kept = std::min(speaker.size(), kSpeakerSize - 1);
  // Replacing as many bytes as are put in keeps the field at 32 bytes, and the cut to 31 leaves at
  // least one zero at the end.
  field.replace(0, kept, speaker, 0, kept);
  return Frame(kChatMainType, kChatLineSubType, 0, I32(channel) + field + text);
}

std::string CountFeeFrame(const std::string& text) {
  std::string body(kCountFeeBodySize, '\0');
  // The text keeps its terminator inside the body.
  const std::size_t kept = std::min(text.size(), kCountFeeBodySize - kCountFeeTextOffset - 1);
  // At most 140 - 12 - 1 = 127 bytes of text go in, so the body keeps its fixed size and its last
  // byte stays zero.
  body.replace(kCountFeeTextOffset, kept, text, 0, kept);
  return Frame(kWorldMainType, world_sub_type::CountFee, 0, body);
}

std::int32_t ReadInt32(const char* bytes) {
  // The step through uint8_t stops a negative char from spreading its sign: 0x80 would otherwise
  // widen to 0xFFFFFF80 and overwrite the higher bytes.
  const auto byte = [&](int i) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])); };
  return static_cast<std::int32_t>(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
}

std::uint16_t ReadUint16(const char* bytes) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[0]) |
                                    static_cast<std::uint8_t>(bytes[1]) << 8);
}

bool ReadMapReady(const ClientMessage& message, MapChange& change) {
  // Main type and subtype are both 5 in this message, so one constant serves for both. The size
  // test must pass before the 16 bytes are read, and on failure the caller's values stay
  // untouched.
  if (message.mainType != kWorldMainType || message.subType != kWorldMainType ||
      message.messageId != kMapReadyId || message.body.size() != 16) {
    return false;
  }
  const char* const body = message.body.data();
  change = {ReadInt32(body), ReadInt32(body + 4), ReadInt32(body + 8), ReadInt32(body + 12)};
  return true;
}

std::string Describe(const ClientMessage& message) {
  // The longest line, a map-ready one with four 11-character numbers, takes 81 characters and the
  // terminator.
  char line[160];
  MapChange change{};
  if (ReadMapReady(message, change)) {
    std::snprintf(line, sizeof line, "recv 5/5/%u map-ready a=%d c=%d d=%d map=%d",
                  message.messageId, change.a, change.c, change.d, change.mapId);
  } else if (message.mainType == kWorldMainType && message.subType == kWorldMainType &&
             message.messageId == kLeaveGameId && message.body.empty()) {
    std::snprintf(line, sizeof line, "recv 5/5/%u leave-game", message.messageId);
  } else {
    // Known ids with an unexpected body also end up here: 5/5/4257 with 12 bytes is logged as
    // "recv 5/5/4257 length=12".
    std::snprintf(line, sizeof line, "recv %u/%u/%u length=%zu", message.mainType,
                  message.subType, message.messageId, message.body.size());
  }
  return line;
}

}  // namespace devserver
