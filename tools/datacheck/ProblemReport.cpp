/*
 * Builds the strings for the check's findings, as text lines or as JSON objects, and leaves
 * printing to the caller. Both problem writers take the same record, share the severity word and
 * convert the message from GBK to UTF-8. The JSON is put together by hand, so file names and
 * messages must pass through JsonString to keep each object valid.
 */
#include "tools/datacheck/ProblemReport.h"

#include <cstdio>

#include "platform/Text.h"

namespace {

const char* SeverityName(ProblemSeverity severity) {
  return severity == ProblemSeverity::Error ? "error" : "warning";
}

// The flag is separate from the value because 0 can be a real id, while a line or column of 0
// means unknown.
std::string JsonNumber(int value, bool known) { return known ? std::to_string(value) : "null"; }

}  // namespace

std::string ProblemLine(const DataProblem& problem) {
  std::string line = problem.file;
  if (problem.line > 0) {
    line += ":" + std::to_string(problem.line);
    if (problem.column > 0) line += ":" + std::to_string(problem.column);
  }
  line += ": ";
  line += SeverityName(problem.severity);
  line += ": ";
  if (problem.id) line += "id " + std::to_string(*problem.id) + ": ";
  return line + plat::GbkToUtf8(problem.text);
}

std::string SummaryLine(const DataCheckResult& result) {
  return std::to_string(result.filesChecked) + (result.filesChecked == 1 ? " file" : " files") +
         " checked, " +
         std::to_string(result.filesStopping) + " would stop the client, " +
         std::to_string(result.warnings) + (result.warnings == 1 ? " warning" : " warnings") +
         (result.clientStarts ? "; the client would start" : "; the client would not start");
}

std::string ProblemJson(const DataProblem& problem) {
  // The message is converted before it is escaped, since the second byte of a GBK character can
  // equal the backslash, 0x5C.
  return "{\"kind\":\"problem\",\"file\":" + JsonString(problem.file) +
         ",\"line\":" + JsonNumber(problem.line, problem.line > 0) +
         ",\"column\":" + JsonNumber(problem.column, problem.column > 0) +
         ",\"id\":" + JsonNumber(problem.id.value_or(0), problem.id.has_value()) +
         ",\"severity\":\"" + SeverityName(problem.severity) +
         "\",\"text\":" + JsonString(plat::GbkToUtf8(problem.text)) + "}";
}

std::string SummaryJson(const DataCheckResult& result) {
  return "{\"kind\":\"summary\",\"files_checked\":" + std::to_string(result.filesChecked) +
         ",\"files_stopping\":" + std::to_string(result.filesStopping) +
         ",\"warnings\":" + std::to_string(result.warnings) +
         ",\"client_starts\":" + (result.clientStarts ? "true" : "false") + "}";
}

std::string JsonString(const std::string& text) {
  std::string json = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        json += "\\\"";
        break;
      case '\\':
        json += "\\\\";
        break;
      case '\n':
        json += "\\n";
        break;
      case '\r':
        json += "\\r";
        break;
      case '\t':
        json += "\\t";
        break;
      default:
        // Where char is signed, UTF-8 bytes from 0x80 up are negative; without the cast they would
        // count as control characters.
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          json += escaped;
        } else {
          json += c;
        }
    }
  }
  return json + "\"";
}
