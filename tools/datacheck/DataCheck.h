#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/TableProblem.h"
#include "interfaces/ScriptDiagnostics.h"

// One problem the tables or the script component report about a file.
struct DataProblem {
  std::string file;  // as the platform resolves the table's name, relative to the install
  int line = 0;      // from 1; 0 where neither the component nor the table knows it
  int column = 0;    // from 1; 0 where unknown
  std::optional<int> id;
  ProblemSeverity severity = ProblemSeverity::Error;
  std::string text;  // as the client traces it (GBK)
};

struct DataCheckResult {
  std::vector<DataProblem> problems;
  int filesChecked = 0;
  int filesStopping = 0;  // files with at least one error
  int warnings = 0;
  bool clientStarts = true;
};

// Loads the tables of the install directory (the current directory) with the client's table
// code through the given script component, each table on its own in the client's order. With
// files named, only the tables that load one of them and the tables those depend on.
class DataCheck {
 public:
  struct UnknownFile {
    std::string name;
  };

  struct ComponentFailed {};

  // create: the export of ScriptUpdate.dll that the check creates its component with.
  explicit DataCheck(CreateScriptUpdateManagerWithDiagnosticsFn create) : m_create(create) {}

  // Throws UnknownFile for a named file that no table loads, ComponentFailed when the
  // component cannot be created.
  DataCheckResult Run(const std::vector<std::string>& onlyFiles);

 private:
  CreateScriptUpdateManagerWithDiagnosticsFn m_create;
};
