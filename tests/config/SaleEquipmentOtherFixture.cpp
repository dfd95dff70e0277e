#include "tests/config/SaleEquipmentOtherFixture.h"

#include <chrono>
#include <filesystem>

#include "config/ConfigManager.h"
#include "platform/Modules.h"
#include "tests/diag/TraceTestSupport.h"

namespace velmora::test {

void ScriptTablesTest::SetUp() {
  AttachedSwitchboard().Route(&trace_);
  module_ = plat::LoadModule(VELMORA_BIN_DIR "/ScriptUpdate.dll");
  ASSERT_NE(module_, nullptr);
  const auto create = reinterpret_cast<CreateScriptUpdateManagerFn>(
      plat::FindExport(module_, "CreateScriptUpdateManager"));
  ASSERT_NE(create, nullptr);
  // The component's own complaints go to the debugger output, not to the tables' trace.
  ASSERT_NE(create(&loader_, nullptr, nullptr), 0);
  CConfigManager::SetScriptLoader(loader_);
}

void ScriptTablesTest::TearDown() {
  CConfigManager::SetScriptLoader(nullptr);
  CConfigManager::SetGlobal(nullptr);
  if (loader_ != nullptr) loader_->Release();
  if (module_ != nullptr) plat::FreeModule(module_);
  AttachedSwitchboard().Route(nullptr);
}

void ScriptTablesTest::Write(std::string_view relative, std::string_view bytes) const {
  directory_.Write(relative, bytes);
}

void ScriptTablesTest::Change(std::string_view relative, std::string_view bytes) const {
  directory_.Write(relative, bytes);
  // Moved on, so that the change shows whatever the clock's granularity.
  const std::filesystem::path file = directory_ / relative;
  std::filesystem::last_write_time(
      file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
  loader_->CheckForChanges();
}

std::string CsvLine(const std::vector<std::string>& cells) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i != 0) line += ',';
    line += cells[i];
  }
  return line + "\r\n";
}

}  // namespace velmora::test
