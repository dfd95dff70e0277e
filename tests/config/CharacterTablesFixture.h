#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/ConfigManager.h"
#include "interfaces/Script.h"
#include "interfaces/Trace.h"
#include "platform/Handles.h"
#include "tests/support/RecordingTrace.h"
#include "tests/support/TestDirectory.h"

// Fixtures for the character, mount and mount-stone table tests: the real ScriptUpdate.dll
// of the install tree as the tables' script loader, a fresh current directory for the script
// files, and the trace lines the tables write.
namespace velmora::test {

// Hands every load on to the script component and remembers the file names asked for.
class RecordingScriptLoader final : public IScriptUpdateManager {
 public:
  explicit RecordingScriptLoader(IScriptUpdateManager* loader) : loader_(loader) {}

  int LoadScript(const char* fileName, IScriptSink* sink) override;
  void CheckForChanges() override { loader_->CheckForChanges(); }
  void Release() override {}

  std::vector<std::string> files;

 private:
  IScriptUpdateManager* loader_;
};

// A manager that loads only the tables it is given (the others count as loaded) and records
// every table it was asked to load.
class SelectedTablesManager final : public CConfigManager {
 public:
  // Empty: every table loads.
  explicit SelectedTablesManager(std::set<ConfigTable> tables = {}) : tables_(std::move(tables)) {}

  std::vector<ConfigTable> asked;

 protected:
  int LoadTable(ConfigTable table) override;

 private:
  std::set<ConfigTable> tables_;
};

class ScriptTableTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a script file (a '/'-separated path below the current directory); the narrow
  // literals of the tests are GBK already.
  void Write(std::string_view relative, std::string_view bytes) const;
  // Writes the file again with a later modification time, so that the script component
  // delivers it to its tables as a reload.
  void Change(std::string_view relative, std::string_view bytes) const;
  void Remove(std::string_view relative) const;
  // Has the script component deliver every changed file again.
  void DeliverChanges() { loader_->CheckForChanges(); }
  // Writes the sample data tree of velmora-datagen into the current directory.
  void GenerateSampleData() const;

  // The table lines written since the start (or the last call), emptied.
  std::vector<std::string> TakeTraceLines();

  TestDirectory directory_{true};
  RecordingTrace trace_;        // the tables' lines (TraceLine)
  RecordingTrace scriptTrace_;  // the script component's own lines
  plat::ModuleHandle module_ = nullptr;
  IScriptUpdateManager* loader_ = nullptr;
};

// "加载%s脚本不成功！" for the file.
std::string LoadFailedLine(const char* fileName);

}  // namespace velmora::test
