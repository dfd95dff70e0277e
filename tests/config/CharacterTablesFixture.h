#pragma once

#include <string>
#include <vector>

#include "interfaces/Script.h"
#include "tests/config/ScriptTableFixture.h"

// What the character, mount and mount-stone table tests add to the script-table fixture: a
// script loader that records the files asked for.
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

}  // namespace velmora::test
