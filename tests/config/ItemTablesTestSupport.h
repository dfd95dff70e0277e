#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/Script.h"
#include "interfaces/Trace.h"
#include "platform/Handles.h"
#include "tests/support/RecordingTrace.h"
#include "tests/support/TestDirectory.h"

namespace velmora::test {

// The tables load through the stand-in ScriptUpdate.dll of the install tree, in a fresh
// current directory; their trace lines are recorded in trace_ (the component's own
// complaints go to scriptTrace_).
class ItemTablesScriptTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a file below the directory ('/'-separated).
  void WriteFile(std::string_view relative, std::string_view bytes) const;
  void RemoveFile(std::string_view relative) const;
  // Moves the file's modification time on, so that the component sees a change.
  void TouchLater(std::string_view relative) const;
  // Runs velmora-datagen into the directory.
  void Generate(int scale) const;

  TestDirectory directory_{true};
  RecordingTrace trace_;
  RecordingTrace scriptTrace_;
  plat::ModuleHandle module_ = nullptr;
  IScriptUpdateManager* loader_ = nullptr;
};

// A column file: rows of cells joined by "," and "\r\n" (cells needing no quotes).
std::string CsvText(const std::vector<std::vector<std::string>>& rows);

}  // namespace velmora::test
