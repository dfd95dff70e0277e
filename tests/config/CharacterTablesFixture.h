#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "config/ConfigManager.h"
#include "interfaces/Script.h"
#include "tests/config/ScriptTableFixture.h"

// What the character, mount and mount-stone table tests add to the script-table fixture: a
// script loader that records the files asked for, and a manager that loads chosen tables.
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

}  // namespace velmora::test
