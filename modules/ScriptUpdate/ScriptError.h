#pragma once

#include <string>

// Why a script file could not be read: the line it happened on (from 1; 0 when it concerns
// the file as a whole), the column on that line (from 1, a GBK character counting one; 0
// when unknown) and the reason.
struct ScriptError {
  int line = 0;
  std::string reason;
  int column = 0;
};
