#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/Script.h"
#include "interfaces/Trace.h"
#include "tests/support/ModuleLibrary.h"
#include "tests/support/RecordingTrace.h"
#include "tests/support/TestDirectory.h"

namespace velmora::test {

// Counts its calls and hands them to the readers a test sets; accepts when no reader is set.
class RecordingSink final : public IScriptSink {
 public:
  using Reader = std::function<int(IScriptTable*, IResDocument*, const char*)>;

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;
  int OnScriptReload(IScriptTable* table, IResDocument* document, const char* fileName) override;

  Reader onLoad;
  Reader onReload;
  int loads = 0;
  int reloads = 0;
};

// A column file's cells as "tag:value" texts ("1:42", "2:1.5", "3:abc", "0:"), row by row.
using CellTexts = std::vector<std::vector<std::string>>;
CellTexts DescribeCells(IScriptTable* root);

// The stand-in ScriptUpdate.dll from the install tree, with a manager that writes to a
// RecordingTrace, in a fresh current directory.
class ScriptModuleTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the file (a '/'-separated path below the directory).
  void WriteFile(std::string_view relative, std::string_view bytes) const;
  // Moves the file's modification time on, so that a change shows whatever the clock's
  // granularity.
  void TouchLater(std::string_view relative) const;

  // Loads a column file and describes its cells; fails the test when the load fails.
  CellTexts LoadCells(const char* fileName);

  TestDirectory directory_{true};
  RecordingTrace trace_;
  ModuleLibrary library_{"ScriptUpdate.dll"};
  CreateScriptUpdateManagerFn create_ = nullptr;
  IScriptUpdateManager* manager_ = nullptr;
};

}  // namespace velmora::test
