// Stand-in for the resource manager library. Resources are the files under the current
// directory; no download component is connected, so what is not on disk is missing.

#include <type_traits>

#include "interfaces/ModuleExport.h"
#include "interfaces/ResourceManager.h"
#include "platform/Files.h"

namespace {

class CResMgr final : public IResMgr {
 public:
  void Release() override { delete this; }

  bool IsResourceLocal(const char* path) override {
    if (path == nullptr || *path == '\0') return false;
    return plat::FileAttributes(path) != plat::attr::Invalid;
  }
};

}  // namespace

MODULE_EXPORT int CreateResMgr(int version, ITrace*, IResMgr** resourceManager) {
  if (resourceManager == nullptr || version != kResMgrVersion) return 0;
  *resourceManager = new CResMgr();
  return 1;
}

static_assert(std::is_same_v<decltype(&CreateResMgr), CreateResMgrFn>);
