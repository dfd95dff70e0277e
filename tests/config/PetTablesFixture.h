#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigManager.h"
#include "interfaces/Script.h"
#include "interfaces/Trace.h"
#include "platform/Handles.h"
#include "tests/support/RecordingTrace.h"
#include "tests/support/TestDirectory.h"

namespace velmora::test {

// A manager whose tables a test loads one by one.
class PetConfigManager final : public CConfigManager {
 public:
  using CConfigManager::LoadTable;
};

// One line of a column file with the cells given by column (the others empty), ending in
// "\r\n"; the line runs to the highest column given.
std::string SparseRow(const std::map<int, std::string>& cells);

// A tree file's bytes: the GBK declaration followed by the XML given.
std::string TreeText(std::string_view xml);

// The stand-in ScriptUpdate.dll of the install tree as the configuration manager's script
// loader, in a fresh current directory, with the lines the tables write through TraceLine
// recorded in lines_.
class PetTablesTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a script file under the name the table gives it ("data\\scp\\PetTitle.cse").
  void WriteScript(std::string_view windowsName, std::string_view bytes) const;
  // Writes the file again with a later modification time and has the loader deliver every
  // changed file to its table again.
  void ChangeScript(std::string_view windowsName, std::string_view bytes) const;

  TestDirectory directory_{true};
  RecordingTrace lines_;         // the tables' trace lines
  RecordingTrace scriptErrors_;  // what the script component reports itself
  plat::ModuleHandle module_ = nullptr;
  IScriptUpdateManager* loader_ = nullptr;
};

}  // namespace velmora::test
