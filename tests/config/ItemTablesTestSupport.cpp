#include "tests/config/ItemTablesTestSupport.h"

#include <chrono>
#include <filesystem>

#include "config/ConfigManager.h"
#include "platform/Modules.h"
#include "tests/diag/TraceTestSupport.h"
#include "tests/support/ProgramRun.h"

namespace velmora::test {

void ItemTablesScriptTest::SetUp() {
  module_ = plat::LoadModule(VELMORA_BIN_DIR "/ScriptUpdate.dll");
  ASSERT_NE(module_, nullptr);
  const auto create = reinterpret_cast<CreateScriptUpdateManagerFn>(
      plat::FindExport(module_, "CreateScriptUpdateManager"));
  ASSERT_NE(create, nullptr);
  ASSERT_NE(create(&loader_, nullptr, &scriptTrace_), 0);
  CConfigManager::SetScriptLoader(loader_);
  AttachedSwitchboard().Route(&trace_);
}

void ItemTablesScriptTest::TearDown() {
  AttachedSwitchboard().Route(nullptr);
  CConfigManager::SetScriptLoader(nullptr);
  if (loader_ != nullptr) loader_->Release();
  if (module_ != nullptr) plat::FreeModule(module_);
}

void ItemTablesScriptTest::WriteFile(std::string_view relative, std::string_view bytes) const {
  directory_.Write(relative, bytes);
}

void ItemTablesScriptTest::RemoveFile(std::string_view relative) const {
  std::filesystem::remove(directory_ / relative);
}

void ItemTablesScriptTest::TouchLater(std::string_view relative) const {
  const std::filesystem::path file = directory_ / relative;
  std::filesystem::last_write_time(
      file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
}

void ItemTablesScriptTest::Generate(int scale) const {
  const ProgramResult run =
      RunProgram({VELMORA_DATAGEN, "--scale", std::to_string(scale), directory_.PathText()}, {});
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.exitCode, 0) << run.output;
}

std::string CsvText(const std::vector<std::vector<std::string>>& rows) {
  std::string text;
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i != 0) text += ',';
      text += row[i];
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace velmora::test
