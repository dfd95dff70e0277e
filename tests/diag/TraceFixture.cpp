// Broken builds of Trace.dll, one per kind of creation failure.
#include <stdexcept>

#include "interfaces/ModuleExport.h"
#include "interfaces/Trace.h"

#if defined(TRACE_FIXTURE_NO_EXPORT)
MODULE_EXPORT int CreateSomethingElse() { return 1; }
#else
MODULE_EXPORT int CreateTraceObject(int, int, plat::WindowHandle, int, const char*,
                                    plat::ModuleHandle, int, ITrace**) {
#if defined(TRACE_FIXTURE_THROWING)
  throw std::runtime_error("trace fixture");
#else
  return 0;
#endif
}
#endif
