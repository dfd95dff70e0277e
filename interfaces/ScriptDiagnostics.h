#pragma once

#include "interfaces/Script.h"

class IResMgr;
class ITrace;

// What a checking tool learns from the script component besides its trace lines. The client
// does not use it: its component is created without one.
class IScriptDiagnostics {
 public:
  // A file that could not be read or parsed: the line and column of the fault (from 1; 0
  // when it concerns the whole file) and the exact line the component traced for it.
  virtual void OnScriptError(const char* fileName, int line, int column, const char* traceLine) = 0;
  // Just before a column file is handed to its sink: the line of the file that each row of
  // the root begins on, valid until the sink returns.
  virtual void OnColumnRows(const char* fileName, const int* rowLines, int rowCount) = 0;

 protected:
  ~IScriptDiagnostics() = default;
};

// "CreateScriptUpdateManagerWithDiagnostics": as CreateScriptUpdateManager, and tells the
// diagnostics of every file it loads.
using CreateScriptUpdateManagerWithDiagnosticsFn = int (*)(IScriptUpdateManager** manager,
                                                           IResMgr* resourceManager, ITrace* trace,
                                                           IScriptDiagnostics* diagnostics);
