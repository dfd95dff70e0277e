#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/ConfigManager.h"
#include "interfaces/Script.h"
#include "tests/support/ModuleLibrary.h"
#include "tests/support/RecordingTrace.h"
#include "tests/support/TestDirectory.h"

namespace velmora::test {

// The tables of a test load their script files through the stand-in ScriptUpdate.dll of the
// install tree, from a fresh current directory. The lines the tables write (TraceLine) are
// recorded in trace_, the script component's own complaints in scriptTrace_.
class ScriptTableTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a script file under the name its table gives it ("Data\\Scp\\monster.cse") or
  // with '/'; the narrow literals of the tests are GBK already.
  void Write(std::string_view name, std::string_view bytes) const;
  // Writes the file again with a later modification time and has the component deliver
  // every changed file to its table.
  void Change(std::string_view name, std::string_view bytes);
  // Moves the file's modification time on, so that the component sees a change whatever
  // the clock's granularity.
  void TouchLater(std::string_view name) const;
  void Remove(std::string_view name) const;
  // Has the component deliver every changed file to its table again.
  void DeliverChanges() { loader_->CheckForChanges(); }
  // Writes the sample data tree of velmora-datagen, its repeatable rows multiplied by the
  // scale, into the directory.
  void GenerateSampleData(int scale = 1) const;

  // The table lines written since the start (or the last call), emptied.
  std::vector<std::string> TakeTraceLines();

  TestDirectory directory_{true};
  RecordingTrace trace_;
  RecordingTrace scriptTrace_;
  ModuleLibrary library_{"ScriptUpdate.dll"};
  IScriptUpdateManager* loader_ = nullptr;
};

// A manager whose tables a test loads one by one, or all through LoadAllScript; it loads only
// the tables it is given (the others count as loaded) and records every table it was asked
// to load.
class SelectedTablesManager final : public CConfigManager {
 public:
  // Empty: every table loads.
  explicit SelectedTablesManager(std::set<ConfigTable> tables = {}) : tables_(std::move(tables)) {}

  int LoadTable(ConfigTable table) override;

  std::vector<ConfigTable> asked;

 private:
  std::set<ConfigTable> tables_;
};

// "加载%s脚本不成功！", the line a table writes when its file does not load.
std::string LoadFailedLine(std::string_view fileName);

}  // namespace velmora::test
