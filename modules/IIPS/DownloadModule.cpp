// The resource download component: "GetResourceManagerII" hands out its one download manager
// until "ReleaseResourceManagerII" takes it back and destroys it.

#include <memory>
#include <type_traits>

#include "interfaces/DownloadManager.h"
#include "interfaces/ModuleExport.h"
#include "modules/IIPS/DownloadManager.h"

namespace {

std::unique_ptr<CDownloadManager> g_manager;

}  // namespace

MODULE_EXPORT IDownloadManager* GetResourceManagerII() {
  if (!g_manager) g_manager = std::make_unique<CDownloadManager>();
  return g_manager.get();
}
static_assert(std::is_same_v<decltype(&GetResourceManagerII), GetResourceManagerIIFn>);

MODULE_EXPORT void ReleaseResourceManagerII(IDownloadManager* manager) {
  if (manager != nullptr && manager == g_manager.get()) g_manager.reset();
}
static_assert(std::is_same_v<decltype(&ReleaseResourceManagerII), ReleaseResourceManagerIIFn>);
