// Stand-in for the container manager.

#include <type_traits>

#include "interfaces/ContainerClient.h"
#include "interfaces/ModuleExport.h"

namespace {

class CContainerMgr final : public IContainerMgr {
 public:
  void Release() override { delete this; }

 private:
  ~CContainerMgr() = default;
};

}  // namespace

MODULE_EXPORT int CreateContainerMgr(IContainerMgr** manager, IGlobal*) {
  if (manager == nullptr) return 0;
  *manager = new CContainerMgr();
  return 1;
}
static_assert(std::is_same_v<decltype(&CreateContainerMgr), CreateContainerMgrFn>);
