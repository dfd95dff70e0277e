#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/Script.h"
#include "interfaces/Trace.h"
#include "platform/Handles.h"
#include "tests/support/TestDirectory.h"

namespace velmora::test {

// Keeps every line written to it, as the writer's bytes (GBK).
class ItemTablesTraceRecorder final : public ITrace {
 public:
  bool WriteMessage(const char* text, std::uint32_t, int, int, int, int) override;
  bool WriteLine(const char* text, std::uint32_t, int, int, int, int) override;
  void Release() override {}

  std::vector<std::string> lines;
};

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
  ItemTablesTraceRecorder trace_;
  ItemTablesTraceRecorder scriptTrace_;
  plat::ModuleHandle module_ = nullptr;
  IScriptUpdateManager* loader_ = nullptr;
};

// A column file: rows of cells joined by "," and "\r\n" (cells needing no quotes).
std::string CsvText(const std::vector<std::vector<std::string>>& rows);

}  // namespace velmora::test
