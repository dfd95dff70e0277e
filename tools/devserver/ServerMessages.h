#pragma once

#include <cstdint>
#include <string>

// The messages of the development game server, framed as the game module's network link
// carries them (interfaces/NetworkLink.h): each message starts with the words main type, sub
// type and message id, all integers little-endian.
namespace devserver {

// A thing's 64-bit uid as the messages carry it.
struct ThingUid {
  std::uint32_t low;
  std::uint32_t high;
};

// The announcement of a map change: the four values the server expects back, in order.
struct MapChange {
  std::int32_t a;
  std::int32_t c;
  std::int32_t d;
  std::int32_t mapId;
};

// Types of the world messages (main type 5).
inline constexpr std::uint16_t kWorldMainType = 5;
namespace world_sub_type {
inline constexpr std::uint16_t PrivateContext = 1;
inline constexpr std::uint16_t PublicContext = 2;
// The map-change announcement, which the game module hands on as event 4257.
inline constexpr std::uint16_t MapChangeAnnouncement = 3;
inline constexpr std::uint16_t ChangeMap = 4;
inline constexpr std::uint16_t MainAction = 5;
inline constexpr std::uint16_t CountFee = 11;
}  // namespace world_sub_type

// The message ids the client sends (after the words 5, 5).
inline constexpr std::uint16_t kMapReadyId = 4257;
inline constexpr std::uint16_t kLeaveGameId = 4138;
// The announcement carries the id of the event it becomes.
inline constexpr std::uint16_t kAnnouncementEventId = 4257;

// One whole frame: the length and the message.
std::string Frame(std::uint16_t mainType, std::uint16_t subType, std::uint16_t messageId,
                  const std::string& body);

std::string ChangeMapFrame(std::int32_t mapId, std::int32_t x, std::int32_t y);
std::string AnnouncementFrame(const MapChange& change);
std::string ContextFrame(std::uint16_t subType, ThingUid uid, std::uint16_t thingClassId,
                         const std::string& context);
std::string MainActionFrame(ThingUid uid, std::uint16_t actionId, const std::string& action);
// A 140-byte body with the GBK text at offset 12.
std::string CountFeeFrame(const std::string& text);

// A message the client sent, read from the frame's message bytes.
struct ClientMessage {
  std::uint16_t mainType = 0;
  std::uint16_t subType = 0;
  std::uint16_t messageId = 0;
  std::string body;
};

// The log line of a received message, for example
// "recv 5/5/4257 map-ready a=7 c=9 d=11 map=2".
std::string Describe(const ClientMessage& message);

// The four values of a map-ready message (5/5/4257 with a 16-byte body); false for any other.
bool ReadMapReady(const ClientMessage& message, MapChange& change);

std::int32_t ReadInt32(const char* bytes);
std::uint16_t ReadUint16(const char* bytes);

}  // namespace devserver
