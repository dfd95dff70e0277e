// Stand-in for the NPC trade module.

#include <type_traits>

#include "interfaces/ModuleExport.h"
#include "interfaces/TradeClient.h"

namespace {

// The destructor is private, so Release is the only way to end the object.
class CNpcTradeClient final : public INpcTradeClient {
 public:
  void Release() override { delete this; }

 private:
  ~CNpcTradeClient() = default;
};

}  // namespace

// On failure the out pointer is left untouched; after 1 the caller holds the object until Release.
MODULE_EXPORT int CreateNpcTradeClient(int version, IGlobal*, INpcTradeClient** trade) {
  if (version != kNpcTradeClientVersion || trade == nullptr) return 0;
  *trade = new CNpcTradeClient();
  return 1;
}
static_assert(std::is_same_v<decltype(&CreateNpcTradeClient), CreateNpcTradeClientFn>);
