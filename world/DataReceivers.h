#pragma once

#include <cstdint>

#include "interfaces/Controller.h"

// The server's world messages: main type 5 and the sub type of each receiver.
namespace world_message {
inline constexpr int MainType = 5;
inline constexpr int PrivateContext = 1;
inline constexpr int PublicContext = 2;
inline constexpr int ChangeMap = 4;
inline constexpr int MainAction = 5;
inline constexpr int CountFee = 11;
}  // namespace world_message

// The receivers of the server's world messages. Each checks the body's length, decodes its
// fixed head and hands the rest to a thing of the world's thing table or to the game
// application; problems go to the trace in the error colour. They keep no state: everything
// they touch is reached through g.

// ROOTTHING_SC_MAIN_ACTION: uid (8 bytes), message id (2 bytes), the action data.
class CMainActionDataReceiver final : public IDataReceiver {
 public:
  int OnReceived(const void* body, std::uint32_t length) override;
};

// uid (8 bytes), ThingClassID (2 bytes), 2 bytes not read, the private context data. Updates
// the thing of that uid, or has the thing factory create it.
class CPrivateContextDataReceiver final : public IDataReceiver {
 public:
  int OnReceived(const void* body, std::uint32_t length) override;
};

// The same with the public context.
class CPublicContextDataReceiver final : public IDataReceiver {
 public:
  int OnReceived(const void* body, std::uint32_t length) override;
};

// Kind, map id, x, y (4 bytes each): kind 1 has the map loader change to the map.
class CChangeMapDataReceiver final : public IDataReceiver {
 public:
  int OnReceived(const void* body, std::uint32_t length) override;
};

// 12 bytes not read, then the play-time notice text (the body is at least 140 bytes).
class CCountFeeDataReceiver final : public IDataReceiver {
 public:
  int OnReceived(const void* body, std::uint32_t length) override;
};

// The count-fee notice's colour (255, 210, 44) as the game has always shown it: packed into
// 5-6-5 and widened back by the game's own rule.
constexpr std::uint32_t WidenRgb565(std::uint32_t v) {
  return ((v << 5) & 0x7FC00) | ((v << 8) & 0xF80000) | (((v << 3) | (v & 7)) & 0x3FF);
}
inline constexpr std::uint32_t kCountFeeColour = WidenRgb565(0xFE85);
static_assert(kCountFeeColour == 0xFFD02D);
