#include "tests/config/CharacterTablesFixture.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "platform/Modules.h"
#include "tests/diag/TraceTestSupport.h"
#include "tests/support/ProgramRun.h"

namespace velmora::test {

int RecordingScriptLoader::LoadScript(const char* fileName, IScriptSink* sink) {
  files.emplace_back(fileName);
  return loader_->LoadScript(fileName, sink);
}

int SelectedTablesManager::LoadTable(ConfigTable table) {
  asked.push_back(table);
  if (!tables_.empty() && !tables_.contains(table)) return 1;
  return CConfigManager::LoadTable(table);
}

void ScriptTableTest::SetUp() {
  AttachedSwitchboard().Route(&trace_);
  module_ = plat::LoadModule(VELMORA_BIN_DIR "/ScriptUpdate.dll");
  ASSERT_NE(module_, nullptr);
  const auto create = reinterpret_cast<CreateScriptUpdateManagerFn>(
      plat::FindExport(module_, "CreateScriptUpdateManager"));
  ASSERT_NE(create, nullptr);
  ASSERT_NE(create(&loader_, nullptr, &scriptTrace_), 0);
  CConfigManager::SetScriptLoader(loader_);
}

void ScriptTableTest::TearDown() {
  CConfigManager::SetScriptLoader(nullptr);
  if (loader_ != nullptr) loader_->Release();
  if (module_ != nullptr) plat::FreeModule(module_);
  AttachedSwitchboard().Route(nullptr);
}

void ScriptTableTest::Write(std::string_view relative, std::string_view bytes) const {
  directory_.Write(relative, bytes);
}

void ScriptTableTest::Change(std::string_view relative, std::string_view bytes) const {
  const std::filesystem::path file = directory_ / relative;
  const auto before = std::filesystem::last_write_time(file);
  directory_.Write(relative, bytes);
  std::filesystem::last_write_time(file, before + std::chrono::seconds(2));
}

void ScriptTableTest::Remove(std::string_view relative) const {
  std::filesystem::remove(directory_ / relative);
}

void ScriptTableTest::GenerateSampleData() const {
  const ProgramResult result = RunProgram({VELMORA_DATAGEN, directory_.PathText()}, {});
  ASSERT_TRUE(result.finished);
  ASSERT_EQ(result.exitCode, 0) << result.output;
}

std::vector<std::string> ScriptTableTest::TakeTraceLines() {
  std::vector<std::string> lines;
  lines.swap(trace_.lines);
  return lines;
}

std::string LoadFailedLine(const char* fileName) {
  char line[512];
  std::snprintf(line, sizeof line, "加载%s脚本不成功！", fileName);
  return line;
}

}  // namespace velmora::test
