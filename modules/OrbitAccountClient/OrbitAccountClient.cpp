// Stand-in for the Orbit platform account module.

#include <type_traits>

#include "interfaces/ModuleExport.h"
#include "interfaces/OrbitAccountClient.h"

namespace {

// The object holds no state; its factory creates it on the heap for a matching version and a
// non-null output pointer. The private destructor leaves Release as the way to destroy it.
class COrbitAccountClient final : public IOrbitAccountClient {
 public:
  void Release() override { delete this; }

 private:
  ~COrbitAccountClient() = default;
};

}  // namespace

MODULE_EXPORT int CreateOrbitAccountClient(int version, IOrbitAccountClient** account) {
  if (version != kOrbitAccountClientVersion || account == nullptr) return 0;
  *account = new COrbitAccountClient();
  return 1;
}
static_assert(std::is_same_v<decltype(&CreateOrbitAccountClient), CreateOrbitAccountClientFn>);
