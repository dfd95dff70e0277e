/*
 * Records each requested file name before handing the load on to the wrapped loader.
 */
#include "tests/config/CharacterTablesFixture.h"

namespace velmora::test {

int RecordingScriptLoader::LoadScript(const char* fileName, IScriptSink* sink) {
  files.emplace_back(fileName);
  return loader_->LoadScript(fileName, sink);
}

}  // namespace velmora::test
