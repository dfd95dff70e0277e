#include "tests/config/CharacterTablesFixture.h"

namespace velmora::test {

int RecordingScriptLoader::LoadScript(const char* fileName, IScriptSink* sink) {
  files.emplace_back(fileName);
  return loader_->LoadScript(fileName, sink);
}

int SelectedTablesManager::LoadTable(ConfigTable table) {
  asked.push_back(table);
  if (!tables_.empty() && !tables_.contains(table)) return 1;
  return CConfigManager::LoadTable(table);
}

}  // namespace velmora::test
