#include "tests/config/PetTablesFixture.h"

#include <chrono>
#include <filesystem>

#include "platform/Modules.h"
#include "tests/diag/TraceTestSupport.h"

namespace velmora::test {

namespace {

std::string RelativePath(std::string_view windowsName) {
  std::string path(windowsName);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

}  // namespace

std::string SparseRow(const std::map<int, std::string>& cells) {
  std::string line;
  const int last = cells.empty() ? 0 : cells.rbegin()->first;
  for (int column = 0; column <= last; ++column) {
    if (column != 0) line += ',';
    if (const auto found = cells.find(column); found != cells.end()) line += found->second;
  }
  return line + "\r\n";
}

std::string TreeText(std::string_view xml) {
  return "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n" + std::string(xml);
}

void PetTablesTest::SetUp() {
  AttachedSwitchboard().Route(&lines_);
  module_ = plat::LoadModule(VELMORA_BIN_DIR "/ScriptUpdate.dll");
  ASSERT_NE(module_, nullptr);
  const auto create = reinterpret_cast<CreateScriptUpdateManagerFn>(
      plat::FindExport(module_, "CreateScriptUpdateManager"));
  ASSERT_NE(create, nullptr);
  ASSERT_NE(create(&loader_, nullptr, &scriptErrors_), 0);
  CConfigManager::SetScriptLoader(loader_);
}

void PetTablesTest::TearDown() {
  CConfigManager::SetScriptLoader(nullptr);
  if (loader_ != nullptr) loader_->Release();
  if (module_ != nullptr) plat::FreeModule(module_);
  AttachedSwitchboard().Route(nullptr);
}

void PetTablesTest::WriteScript(std::string_view windowsName, std::string_view bytes) const {
  directory_.Write(RelativePath(windowsName), bytes);
}

void PetTablesTest::ChangeScript(std::string_view windowsName, std::string_view bytes) const {
  WriteScript(windowsName, bytes);
  const std::filesystem::path file = directory_ / RelativePath(windowsName);
  std::filesystem::last_write_time(
      file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
  loader_->CheckForChanges();
}

}  // namespace velmora::test
