#pragma once

#include <string>

#include "tools/datacheck/DataCheck.h"

// How the check's findings are written, in UTF-8.
//
// Text, one line per problem, the way compilers write theirs so that editors can jump to it:
//   <file>[:<line>[:<column>]]: error|warning: [id <id>: ]<text>
// then the summary line.
//
// JSON lines, one object per problem:
//   {"kind":"problem","file":"...","line":12|null,"column":5|null,"id":1003|null,
//    "severity":"error"|"warning","text":"..."}
// then {"kind":"summary","files_checked":N,"files_stopping":N,"warnings":N,
//       "client_starts":true|false}.
std::string ProblemLine(const DataProblem& problem);
std::string SummaryLine(const DataCheckResult& result);
std::string ProblemJson(const DataProblem& problem);
std::string SummaryJson(const DataCheckResult& result);

// The text as a JSON string, quotes included.
std::string JsonString(const std::string& text);
