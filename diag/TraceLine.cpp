#include "diag/TraceLine.h"

#include <cstdarg>
#include <cstdio>

#include "platform/DebugOutput.h"

constinit ITraceHelper g_TraceHelper;

namespace {

// How a text reaches the trace object: as a whole line, or as a message.
enum class TraceWrite { Line, Message };

void WriteTraceLine(TraceWrite how, std::uint32_t color, const char* format,
                    std::va_list arguments) {
  char line[2048];
  // The formatter terminates within the buffer, so a longer line arrives cut to its first
  // 2047 characters. After a format error the text is unspecified; make sure it ends.
  if (std::vsnprintf(line, sizeof line, format, arguments) < 0) line[sizeof line - 1] = '\0';

  if (ITrace* trace = g_TraceHelper.GetTrace()) {
    if (how == TraceWrite::Line) {
      trace->WriteLine(line, color, 9, 0, 1, 1);
    } else {
      trace->WriteMessage(line, color, 9, 0, 1, 0);
    }
  } else {
    plat::WriteDebugOutput(line);
    plat::WriteDebugOutput("\r\n");
  }
}

}  // namespace

void TraceLine(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  WriteTraceLine(TraceWrite::Line, kTraceColorOrdinary, format, arguments);
  va_end(arguments);
}

void TraceLineInColor(std::uint32_t color, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  WriteTraceLine(TraceWrite::Line, color, format, arguments);
  va_end(arguments);
}

void TraceWarning(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  WriteTraceLine(TraceWrite::Message, kTraceColorOrdinary, format, arguments);
  va_end(arguments);
}
