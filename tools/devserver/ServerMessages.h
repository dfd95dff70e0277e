#pragma once

#include <cstdint>
#include <string>

// The messages of the development game server, framed as the game module's network link
// carries them (interfaces/NetworkLink.h): each message starts with the words main type, sub
// type and message id, all integers little-endian. Bodies:
//   5/1, 5/2 context: uid (8 bytes), thing class (2), 2 bytes 0, then the context data: x, y
//        (4 bytes each, the map pixel under the thing's feet) and the thing's name (GBK,
//        NUL-terminated), as the ThingClient.dll stand-in reads it;
//   5/3 announcement (message id 4257): a, c, d, map id (4 bytes each);
//   5/4 change map: kind 1, map id, x, y (4 bytes each);
//   5/5 main action: uid (8 bytes), action id (2), then the action data; action 1 (walk)
//        carries x, y (4 bytes each), the point the thing has walked to;
//   5/11 count fee: 140 bytes, the GBK notice text at offset 12, NUL-terminated;
//   6/1 chat line: channel (4 bytes), speaker (32 bytes, GBK, NUL-padded), the GBK text
//        (interfaces/ChatClient.h, chat_message).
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

// The chat line of the chat module and its channels.
inline constexpr std::uint16_t kChatMainType = 6;
inline constexpr std::uint16_t kChatLineSubType = 1;
inline constexpr std::int32_t kSystemChannel = 2;
inline constexpr std::int32_t kNearbyChannel = 1;

// The main action that moves a thing.
inline constexpr std::uint16_t kWalkAction = 1;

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
// The context data of a thing standing at the point, and the data of a walk to the point.
std::string ContextData(std::int32_t x, std::int32_t y, const std::string& name);
std::string WalkData(std::int32_t x, std::int32_t y);
// A chat line; the speaker is cut to 31 bytes.
std::string ChatFrame(std::int32_t channel, const std::string& speaker, const std::string& text);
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
