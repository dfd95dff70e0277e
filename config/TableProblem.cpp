/*
 * Formats a table's report into a fixed buffer and passes it to the one installed sink, or to the
 * trace when none is set.
 */
#include "config/TableProblem.h"

#include <cstdarg>
#include <cstdio>

#include "diag/TraceLine.h"

namespace {

constinit ITableProblemSink* g_problemSink = nullptr;

}  // namespace

void SetTableProblemSink(ITableProblemSink* sink) { g_problemSink = sink; }

void ReportTableProblem(const TableProblem& problem, const char* format, ...) {
  char text[2048];
  std::va_list arguments;
  va_start(arguments, format);
  if (std::vsnprintf(text, sizeof text, format, arguments) < 0) text[sizeof text - 1] = '\0';
  va_end(arguments);
  if (g_problemSink != nullptr) {
    // The text lives in this call's stack buffer, so a sink that keeps it must copy it.
    g_problemSink->OnTableProblem(problem, text);
  } else {
    TraceLine("%s", text);
  }
}
