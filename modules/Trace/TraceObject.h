#pragma once

#include <cstdint>
#include <mutex>

#include "interfaces/Trace.h"
#include "platform/Files.h"

// The trace object of the Trace.dll stand-in.
//
// Output flags given at creation:
//   0x1 (trace_output::StandardError)  echo every line to standard error;
//   0x2 (trace_output::File)           append every line to the log file;
//   other bits (0x8 in the start-up's 11) are accepted and change nothing.
// Creation fails when the file is asked for and cannot be opened.
//
// Every write, WriteMessage or WriteLine alike, becomes one whole line so that writers on
// different threads never share a line:
//   "[YYYY-MM-DD hh:mm:ss.mmm] text\n"
// with the local time of the write, the text converted from GBK to UTF-8, and its trailing
// carriage returns and line feeds removed. The file is appended to, never truncated; each
// line reaches it in one write, so lines never interleave and none is lost. Colour, level,
// show and line-end arguments are accepted and not used.
class CTraceObject final : public ITrace {
 public:
  explicit CTraceObject(int outputFlags) : m_outputFlags(outputFlags) {}
  ~CTraceObject() = default;

  // Opens the log file if the output flags ask for it; false when it cannot be opened.
  bool Open(const char* fileName);

  bool WriteMessage(const char* text, std::uint32_t colour, int level, int reserved, int show,
                    int lineEnd) override;
  bool WriteLine(const char* text, std::uint32_t colour, int level, int reserved, int show,
                 int lineEnd) override;
  void Release() override;

 private:
  bool Write(const char* text);

  const int m_outputFlags;
  std::mutex m_lock;
  plat::AppendOnlyFile m_file;
};
