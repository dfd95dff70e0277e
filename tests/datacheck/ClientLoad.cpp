// What the client does with the tables of an install tree, in a process of its own as in the
// game: LoadAllScript of g_ConfigManager through ScriptUpdate.dll, in the tree. Writes each
// trace line in UTF-8 and exits 0 when every table loaded, 1 when not.
//
// Usage: datacheck_client_load <install directory>

#include <cstdio>

#include "config/ConfigManager.h"
#include "diag/TraceLine.h"
#include "interfaces/Script.h"
#include "interfaces/Trace.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "tests/support/ModuleLibrary.h"

namespace {

class PrintingTrace final : public ITrace {
 public:
  bool WriteMessage(const char* text, std::uint32_t, int, int, int, int) override {
    return std::puts(plat::GbkToUtf8(text).c_str()) >= 0;
  }
  bool WriteLine(const char* text, std::uint32_t, int, int, int, int) override {
    return std::puts(plat::GbkToUtf8(text).c_str()) >= 0;
  }
  void Release() override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const velmora::test::ModuleLibrary library("ScriptUpdate.dll");
  const auto create = library.Export<CreateScriptUpdateManagerFn>("CreateScriptUpdateManager");
  if (create == nullptr || !plat::SetCurrentDir(argv[1])) return 2;
  PrintingTrace trace;
  g_TraceHelper.Attach(&trace);
  IScriptUpdateManager* component = nullptr;
  if (create(&component, nullptr, &trace) == 0) return 2;
  CConfigManager::SetScriptLoader(component);
  const int loaded = g_ConfigManager.LoadAllScript();
  CConfigManager::SetScriptLoader(nullptr);
  component->Release();
  return loaded == 1 ? 0 : 1;
}
