// Stand-in for the interaction module.

#include <type_traits>

#include "interfaces/InteractClient.h"
#include "interfaces/ModuleExport.h"

namespace {

class CInteractClient final : public IInteractClient {
 public:
  void Release() override { delete this; }

 private:
  ~CInteractClient() = default;
};

}  // namespace

MODULE_EXPORT int CreateInteractClient(int version, IGlobal*, IInteractClient** interact) {
  if (version != kInteractClientVersion || interact == nullptr) return 0;
  *interact = new CInteractClient();
  return 1;
}
static_assert(std::is_same_v<decltype(&CreateInteractClient), CreateInteractClientFn>);
