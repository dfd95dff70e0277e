#pragma once

#include <cstdint>

#include "platform/Handles.h"

// The trace object of Trace.dll: the client's running diagnostic log.
class ITrace {
 public:
  // Writes a text as a message; "lineEnd" 0 continues the current line.
  virtual bool WriteMessage(const char* text, std::uint32_t colour, int level, int reserved,
                            int show, int lineEnd) = 0;
  // Writes a text as one whole line.
  virtual bool WriteLine(const char* text, std::uint32_t colour, int level, int reserved,
                         int show, int lineEnd) = 0;
  virtual void Release() = 0;

 protected:
  ~ITrace() = default;
};

inline constexpr int kTraceInterfaceVersion = 6;

// Output flags of the trace object.
namespace trace_output {
inline constexpr int StandardError = 0x1;  // echo every line to standard error
inline constexpr int File = 0x2;           // append every line to the log file
}  // namespace trace_output

// "CreateTraceObject": version, output flags, owner window, 0, log file name, the library's
// own module handle, 0, where to store the object. Non-zero on success.
using CreateTraceObjectFn = int (*)(int version, int outputFlags, plat::WindowHandle owner,
                                    int reserved1, const char* fileName,
                                    plat::ModuleHandle self, int reserved2, ITrace** trace);
