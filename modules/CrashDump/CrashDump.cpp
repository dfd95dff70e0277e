// Stand-in for the crash-dump component: one object per process that remembers the
// installed crash-report settings until they are removed. It does not catch faults yet.

#include <type_traits>

#include "interfaces/CrashDump.h"
#include "interfaces/ModuleExport.h"

namespace {

class CCrashDump final : public ICrashDump {
 public:
  void Install(ICrashReportSettings* settings) override { m_settings = settings; }

  void Remove(ICrashReportSettings* settings) override {
    if (settings == m_settings) m_settings = nullptr;
  }

  ICrashReportSettings* GetInstalledSettings() override { return m_settings; }

 private:
  ICrashReportSettings* m_settings = nullptr;
};

CCrashDump g_crashDump;

}  // namespace

MODULE_EXPORT ICrashDump* CreateCrashDump() {
  return &g_crashDump;
}
static_assert(std::is_same_v<decltype(&CreateCrashDump), CreateCrashDumpFn>);
