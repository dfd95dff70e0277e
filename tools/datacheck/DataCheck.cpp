#include "tools/datacheck/DataCheck.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "config/ConfigManager.h"
#include "interfaces/ReleasedPtr.h"
#include "interfaces/Script.h"
#include "interfaces/ScriptDiagnostics.h"
#include "interfaces/Trace.h"
#include "platform/Files.h"

namespace {

// The component's trace lines reach the check through its diagnostics; nothing to write.
class SilentTrace final : public ITrace {
 public:
  bool WriteMessage(const char*, std::uint32_t, int, int, int, int) override { return true; }
  bool WriteLine(const char*, std::uint32_t, int, int, int, int) override { return true; }
  void Release() override {}
};

// A file name as an editor names it: separators as "/", ASCII letters in lower case, so
// that "Data\\Scp\\Horse.cse" and "data/scp/horse.cse" are one file.
std::string Normalised(std::string_view name) {
  std::string normal(name);
  for (char& c : normal) {
    if (c == '\\') c = '/';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  while (normal.starts_with("./")) normal.erase(0, 2);
  return normal;
}

bool NamesFile(const std::string& tableFile, const std::string& named) {
  const std::string table = Normalised(tableFile);
  const std::string wanted = Normalised(named);
  return table == wanted || (table.size() > wanted.size() && table.ends_with(wanted) &&
                             table[table.size() - wanted.size() - 1] == '/');
}

// Stands between the tables and the script component: knows which file is being loaded and
// which files each table asked for, and collects every report into problems.
class Collector final : public IScriptUpdateManager,
                        public IScriptDiagnostics,
                        public ITableProblemSink {
 public:
  // The component the loads go to, created with this collector as its diagnostics.
  void Attach(IScriptUpdateManager* component) { m_component = component; }

  // Discovery: the loads are noted and pretended, nothing is read or reported.
  void SetDiscovering(bool discovering) { m_discovering = discovering; }

  void BeginTable() {
    m_tableFiles.clear();
    m_tableHadError = false;
  }
  const std::vector<std::string>& TableFiles() const { return m_tableFiles; }
  bool TableHadError() const { return m_tableHadError; }

  int LoadScript(const char* fileName, IScriptSink* sink) override {
    m_tableFiles.emplace_back(fileName);
    if (m_discovering) return 1;
    m_loading = fileName;
    const int loaded = m_component->LoadScript(fileName, sink);
    m_loading = nullptr;
    m_rowLines = nullptr;
    m_rowCount = 0;
    return loaded;
  }
  void CheckForChanges() override {}
  void Release() override {}

  void OnScriptError(const char* fileName, int line, int column, const char* traceLine) override {
    Add({Resolved(fileName), line, column, std::nullopt, ProblemSeverity::Error, traceLine});
  }

  void OnColumnRows(const char*, const int* rowLines, int rowCount) override {
    m_rowLines = rowLines;
    m_rowCount = rowCount;
  }

  void OnTableProblem(const TableProblem& problem, const char* text) override {
    if (m_discovering) return;
    const char* file = problem.file;
    if (file == nullptr) file = m_loading;
    if (file == nullptr && !m_tableFiles.empty()) file = m_tableFiles.back().c_str();
    int line = 0;
    // Rows are known only while the file they belong to is being handed over.
    const bool rowOfLoadingFile =
        m_loading != nullptr &&
        (problem.file == nullptr || Normalised(problem.file) == Normalised(m_loading));
    if (problem.row >= 0 && problem.row < m_rowCount && rowOfLoadingFile) {
      line = m_rowLines[problem.row];
    }
    Add({file != nullptr ? Resolved(file) : std::string(), line, 0, problem.id, problem.severity,
         text});
  }

  // A table that failed without a line of its own still stops the client.
  void AddSilentFailure() {
    const std::string file = m_tableFiles.empty() ? std::string() : Resolved(m_tableFiles.back());
    Add({file, 0, 0, std::nullopt, ProblemSeverity::Error,
         "the table refused the file without a trace line of its own"});
  }

  std::vector<DataProblem> TakeProblems() { return std::move(m_problems); }

 private:
  // The file as it is on disk, relative to the install directory (the current one), with
  // "/" between its parts on every system; found once per name, since a table may report
  // thousands of rows.
  const std::string& Resolved(const std::string& name) {
    const auto known = m_resolved.find(name);
    if (known != m_resolved.end()) return known->second;
    std::string path = plat::ResolvePath(name);
    std::error_code error;
    const std::string here = std::filesystem::current_path(error).string();
    if (!error && path.size() > here.size() &&
        Normalised(path.substr(0, here.size())) == Normalised(here) &&
        (path[here.size()] == '/' || path[here.size()] == '\\')) {
      path.erase(0, here.size() + 1);
    }
    std::replace(path.begin(), path.end(), '\\', '/');
    return m_resolved.emplace(name, std::move(path)).first->second;
  }

  void Add(DataProblem problem) {
    if (problem.severity == ProblemSeverity::Error) m_tableHadError = true;
    m_problems.push_back(std::move(problem));
  }

  IScriptUpdateManager* m_component = nullptr;
  bool m_discovering = false;
  const char* m_loading = nullptr;
  const int* m_rowLines = nullptr;
  int m_rowCount = 0;
  std::vector<std::string> m_tableFiles;
  bool m_tableHadError = false;
  std::vector<DataProblem> m_problems;
  std::unordered_map<std::string, std::string> m_resolved;
};

// The tables of the check with what they depend on, in the client's order.
std::array<bool, kConfigTableCount> TablesFor(Collector& collector,
                                              const std::vector<std::string>& onlyFiles) {
  std::array<bool, kConfigTableCount> wanted{};
  if (onlyFiles.empty()) {
    wanted.fill(true);
    return wanted;
  }
  std::vector<bool> fileFound(onlyFiles.size(), false);
  collector.SetDiscovering(true);
  for (int index = 0; index < kConfigTableCount; ++index) {
    collector.BeginTable();
    g_ConfigManager.LoadOneTable(static_cast<ConfigTable>(index));
    for (std::size_t i = 0; i < onlyFiles.size(); ++i) {
      for (const std::string& file : collector.TableFiles()) {
        if (NamesFile(file, onlyFiles[i])) {
          wanted[index] = true;
          fileFound[i] = true;
        }
      }
    }
  }
  collector.SetDiscovering(false);
  for (std::size_t i = 0; i < onlyFiles.size(); ++i) {
    if (!fileFound[i]) throw DataCheck::UnknownFile{onlyFiles[i]};
  }
  // Dependencies come earlier in the order: walking back takes in theirs too.
  for (int index = kConfigTableCount - 1; index >= 0; --index) {
    if (!wanted[index]) continue;
    for (const ConfigTable dependency :
         CConfigManager::DependenciesOf(static_cast<ConfigTable>(index))) {
      wanted[static_cast<int>(dependency)] = true;
    }
  }
  return wanted;
}

}  // namespace

DataCheckResult DataCheck::Run(const std::vector<std::string>& onlyFiles) {
  SilentTrace trace;
  Collector collector;
  // The component, released when the check ends.
  IScriptUpdateManager* created = nullptr;
  if (m_create(&created, nullptr, &trace, &collector) == 0) created = nullptr;
  const ReleasedPtr<IScriptUpdateManager> component(created);
  if (component == nullptr) throw ComponentFailed{};
  collector.Attach(component.get());
  CConfigManager::SetScriptLoader(&collector);
  SetTableProblemSink(&collector);
  struct Restore {
    ~Restore() {
      SetTableProblemSink(nullptr);
      CConfigManager::SetScriptLoader(nullptr);
    }
  } restore;

  const std::array<bool, kConfigTableCount> wanted = TablesFor(collector, onlyFiles);
  DataCheckResult result;
  std::set<std::string> filesChecked;
  for (int index = 0; index < kConfigTableCount; ++index) {
    if (!wanted[index]) continue;
    collector.BeginTable();
    const bool loaded = g_ConfigManager.LoadOneTable(static_cast<ConfigTable>(index)) != 0;
    if (!loaded) {
      result.clientStarts = false;
      if (!collector.TableHadError()) collector.AddSilentFailure();
    }
    for (const std::string& file : collector.TableFiles()) {
      filesChecked.insert(Normalised(file));
    }
  }
  result.problems = collector.TakeProblems();
  std::set<std::string> filesStopping;
  for (const DataProblem& problem : result.problems) {
    if (problem.severity == ProblemSeverity::Warning) {
      ++result.warnings;
    } else {
      filesStopping.insert(Normalised(problem.file));
    }
  }
  result.filesChecked = static_cast<int>(filesChecked.size());
  result.filesStopping = static_cast<int>(filesStopping.size());
  return result;
}
