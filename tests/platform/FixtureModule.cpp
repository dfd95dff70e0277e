// A library for the module tests: one export with a known answer.
#include "interfaces/ModuleExport.h"

MODULE_EXPORT int FixtureAnswer() { return 42; }
