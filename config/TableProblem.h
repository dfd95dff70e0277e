#pragma once

#include <optional>

// What a table says about its files while it loads them. In the client every report is a
// trace line, as it always was; a checking tool installs its own sink to collect them.

enum class ProblemSeverity {
  Error,    // the table refuses the file: the client does not start
  Warning,  // the table goes on without the row or value it reports
};

struct TableProblem {
  static TableProblem Error() { return TableProblem{}; }
  static TableProblem Warning() {
    TableProblem problem;
    problem.severity = ProblemSeverity::Warning;
    return problem;
  }
  TableProblem InRow(int index) const {
    TableProblem problem = *this;
    problem.row = index;
    return problem;
  }
  TableProblem WithId(int value) const {
    TableProblem problem = *this;
    problem.id = value;
    return problem;
  }
  TableProblem InFile(const char* name) const {
    TableProblem problem = *this;
    problem.file = name;
    return problem;
  }

  ProblemSeverity severity = ProblemSeverity::Error;
  // The row of a column file (0 the first) where the table names one, -1 otherwise.
  int row = -1;
  // The record's id where the report names one.
  std::optional<int> id;
  // The file, where the report is not about the file being loaded; null otherwise.
  const char* file = nullptr;
};

class ITableProblemSink {
 public:
  // text: the report as the client traces it (GBK).
  virtual void OnTableProblem(const TableProblem& problem, const char* text) = 0;

 protected:
  ~ITableProblemSink() = default;
};

// Where the tables' reports go from now on; null (the start) traces them.
void SetTableProblemSink(ITableProblemSink* sink);

// Formats the report like a trace line (cut to 2047 characters) and hands it to the sink.
[[gnu::format(printf, 2, 3)]] void ReportTableProblem(const TableProblem& problem,
                                                      const char* format, ...);
