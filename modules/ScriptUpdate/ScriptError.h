#pragma once

#include <string>

// Why a script file could not be read: the line it happened on (from 1; 0 when it concerns
// the file as a whole) and the reason.
struct ScriptError {
  int line = 0;
  std::string reason;
};
