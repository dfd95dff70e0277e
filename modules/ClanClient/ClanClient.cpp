// Stand-in for the clan module.

#include <type_traits>

#include "interfaces/ClanClient.h"
#include "interfaces/ModuleExport.h"

namespace {

class CClanClient final : public IClanClient {
 public:
  void Release() override { delete this; }

 private:
  // Being private, the destructor leaves Release as the one way to end an instance: outside code
  // can neither delete it nor create one on the stack.
  ~CClanClient() = default;
};

}  // namespace

MODULE_EXPORT int getClanClientInstance(int version, IGlobal*, IClanClient** clan) {
  if (version != kClanClientVersion || clan == nullptr) return 0;
  *clan = new CClanClient();
  return 1;
}
static_assert(std::is_same_v<decltype(&getClanClientInstance), getClanClientInstanceFn>);
