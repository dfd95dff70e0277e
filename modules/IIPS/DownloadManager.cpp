// Stand-in for the resource download component. It keeps the server address and the owner
// window it is given, but its index of the server's entries is empty: no entry is known,
// none is local, nothing is wanted and no download starts.

#include <memory>
#include <string>
#include <type_traits>

#include "interfaces/DownloadManager.h"
#include "interfaces/ModuleExport.h"

namespace {

class CDownloadManager final : public IDownloadManager {
 public:
  void SetServerAddress(const char* address) override {
    m_address = address != nullptr ? address : "";
  }

  void Release() override { m_owner = nullptr; }

  std::int32_t FindEntry(const char*) override { return -1; }
  bool IsEntryLocal(std::int32_t) override { return false; }

  std::int32_t StartDownload(std::int32_t, plat::WindowHandle, std::int32_t, std::int32_t,
                             std::int32_t) override {
    return -1;
  }

  void GetEntryInfo(std::int32_t, DownloadEntryInfo* info) override {
    if (info != nullptr) *info = DownloadEntryInfo{};  // state None
  }

  // Without entries there is no package to take over and no path to keep.
  void AddPackage(std::int32_t, const char*, std::int32_t) override {}
  void SetOwnerWindow(plat::WindowHandle window) override { m_owner = window; }
  bool IsEntryWanted(std::int32_t) override { return false; }
  void SetEntryLocalPath(std::int32_t, const char*, std::int32_t) override {}
  // The counters only tune how downloads are scheduled.
  void ReportCounter(std::int32_t, std::int32_t) override {}

  const char* GetServerAddress() override { return m_address.c_str(); }
  plat::WindowHandle GetOwnerWindow() override { return m_owner; }

 private:
  std::string m_address;
  plat::WindowHandle m_owner = nullptr;
};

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
