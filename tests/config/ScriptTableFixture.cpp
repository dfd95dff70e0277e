/*
 * Gives each test its own script loader, hands it to CConfigManager and takes it back afterwards.
 * SetUp routes the trace before any table can load and stops at the first step that fails.
 * TearDown clears the manager's loader before releasing it, so the manager does not keep a pointer
 * to a released component. Change relies on its order: write, move the time on, then deliver.
 */
#include "tests/config/ScriptTableFixture.h"

#include <chrono>
#include <filesystem>

#include "config/ConfigManager.h"
#include "tests/diag/TraceTestSupport.h"
#include "tests/support/ProgramRun.h"

namespace velmora::test {

namespace {

// The path below the directory of a script file named as its table names it.
std::string RelativePath(std::string_view name) {
  std::string path(name);
  for (char& c : path) {
    // Tables name their files with backslashes, which separate directories only on Windows.
    if (c == '\\') c = '/';
  }
  return path;
}

}  // namespace

void ScriptTableTest::SetUp() {
  AttachedSwitchboard().Route(&trace_);
  ASSERT_TRUE(library_.IsLoaded());
  const auto create = library_.Export<CreateScriptUpdateManagerFn>("CreateScriptUpdateManager");
  ASSERT_NE(create, nullptr);
  ASSERT_NE(create(&loader_, nullptr, &scriptTrace_), 0);
  CConfigManager::SetScriptLoader(loader_);
}

void ScriptTableTest::TearDown() {
  CConfigManager::SetScriptLoader(nullptr);
  CConfigManager::SetGlobal(nullptr);
  // TearDown also runs after a SetUp that stopped early, when the loader may still be null.
  if (loader_ != nullptr) loader_->Release();
  AttachedSwitchboard().Route(nullptr);
}

void ScriptTableTest::Write(std::string_view name, std::string_view bytes) const {
  directory_.Write(RelativePath(name), bytes);
}

void ScriptTableTest::Change(std::string_view name, std::string_view bytes) {
  Write(name, bytes);
  TouchLater(name);
  DeliverChanges();
}

void ScriptTableTest::TouchLater(std::string_view name) const {
  const std::filesystem::path file = directory_ / RelativePath(name);
  std::filesystem::last_write_time(
      file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
}

void ScriptTableTest::Remove(std::string_view name) const {
  std::filesystem::remove(directory_ / RelativePath(name));
}

void ScriptTableTest::GenerateSampleData(int scale) const {
  ProgramOptions options;
  options.timeoutMs = 120000;  // the whole tree, on a busy machine or under Wine
  const ProgramResult run = RunProgram(
      {VELMORA_DATAGEN, "--scale", std::to_string(scale), directory_.PathText()}, options);
  ASSERT_TRUE(run.finished) << run.output;
  ASSERT_EQ(run.exitCode, 0) << run.output;
}

std::vector<std::string> ScriptTableTest::TakeTraceLines() {
  std::vector<std::string> lines;
  lines.swap(trace_.lines);
  return lines;
}

int SelectedTablesManager::LoadTable(ConfigTable table) {
  // Recorded before the filter, so tables that are skipped appear here too.
  asked.push_back(table);
  if (!tables_.empty() && !tables_.contains(table)) return 1;
  return CConfigManager::LoadTable(table);
}

std::string LoadFailedLine(std::string_view fileName) {
  return "加载" + std::string(fileName) + "脚本不成功！";
}

}  // namespace velmora::test
