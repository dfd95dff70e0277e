#pragma once

class IGlobal;

// The NPC trade module of TradeClient.dll.
class INpcTradeClient {
 public:
  virtual void Release() = 0;

 protected:
  ~INpcTradeClient() = default;
};

inline constexpr int kNpcTradeClientVersion = 1;

// "CreateNpcTradeClient": version, g, where to store the module. Non-zero on success.
using CreateNpcTradeClientFn = int (*)(int version, IGlobal* global, INpcTradeClient** trade);
