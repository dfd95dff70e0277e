#pragma once

#include <cstdint>

// The Orbit platform's login proxy made by MarloProxy.dll: hands out the items of the
// player's login ticket.
class ISigbroker {
 public:
  virtual int Initialize() = 0;
  virtual void Release() = 0;
  // Reads a number item; non-zero on success.
  virtual int GetNumber(int item, std::uint32_t* value) = 0;
  // Reads a byte item: length holds the buffer's capacity on entry and the number of bytes
  // delivered on return; non-zero on success.
  virtual int GetBytes(int item, void* buffer, std::uint32_t* length) = 0;

 protected:
  ~ISigbroker() = default;
};

// Ticket items.
namespace ticket_item {
inline constexpr int AccountNumber = 2;
inline constexpr int GameSignatureLength = 3;
inline constexpr int GameSignature = 4;
inline constexpr int PlatformText = 5;
inline constexpr int SignatureTime = 6;
inline constexpr int CafeSignature = 7;
}  // namespace ticket_item

inline constexpr int kSigbrokerVersion = 1382;

// "Invoke": version, where to store the proxy (null when none can be made).
using InvokeSigbrokerFn = int (*)(int version, ISigbroker** proxy);
