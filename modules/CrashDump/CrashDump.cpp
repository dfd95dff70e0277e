// Stand-in for the crash-dump component: while settings are installed it catches the fatal
// signals, asks the settings for the report's file names and the client's texts, writes the
// dump and the error log into the current directory, has the settings start the reporter,
// and lets the process end.

#include "interfaces/CrashDump.h"

#include <atomic>
#include <type_traits>

#include "interfaces/ModuleExport.h"
#include "modules/CrashDump/CrashReport.h"
#include "platform/CrashDump.h"

namespace {

// The fault's entry of the report, the one the reporter's summary describes.
constexpr int kFaultEntry = 0;

std::atomic<ICrashReportSettings*> g_settings{nullptr};
// Filled at the crash; static so that the crashing thread needs no memory of its own.
CCrashReport g_report;

// The dump comes first: it is the evidence that matters most, and the settings' callbacks
// run the game's code, which may fail again.
void OnFatalSignal(const plat::CrashContext& fault) {
  ICrashReportSettings* settings = g_settings.load();
  if (settings == nullptr) return;
  g_report.Begin(fault);
  settings->SetReportFiles(&g_report);
  if (g_report.DumpFileName()[0] != '\0') plat::WriteMinidumpFile(g_report.DumpFileName(), fault);
  settings->AddReportInfo(&g_report, 0);
  if (g_report.LogFileName()[0] != '\0') {
    plat::WriteCrashFile(g_report.LogFileName(), g_report.ErrorLogText());
  }
  settings->StartReporter(&g_report, kFaultEntry);
}

class CCrashDump final : public ICrashDump {
 public:
  // The handler calls into this library: it must not outlive it.
  ~CCrashDump() {
    if (g_settings.load() != nullptr) plat::RemoveFatalSignalHandler();
  }

  void Install(ICrashReportSettings* settings) override {
    g_settings.store(settings);
    if (settings != nullptr) {
      plat::InstallFatalSignalHandler(&OnFatalSignal);
    } else {
      plat::RemoveFatalSignalHandler();
    }
  }

  void Remove(ICrashReportSettings* settings) override {
    ICrashReportSettings* expected = settings;
    if (settings != nullptr && g_settings.compare_exchange_strong(expected, nullptr)) {
      plat::RemoveFatalSignalHandler();
    }
  }

  ICrashReportSettings* GetInstalledSettings() override { return g_settings.load(); }
};

CCrashDump g_crashDump;

}  // namespace

MODULE_EXPORT ICrashDump* CreateCrashDump() { return &g_crashDump; }
static_assert(std::is_same_v<decltype(&CreateCrashDump), CreateCrashDumpFn>);
