#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/Trace.h"

namespace velmora::test {

// UTF-8 text from a u8 literal, to compare with what reaches a trace file or standard error.
std::string Utf8(std::u8string_view text);

// Copies the Trace.dll found in the directory into the target directory, where the
// library loader finds it as the current directory's "Trace.dll".
void PlaceTraceLibrary(const std::filesystem::path& from, const std::filesystem::path& to);

// The lines of a file, split at "\n"; a last line without its "\n" is kept as it is.
std::vector<std::string> ReadLines(const std::filesystem::path& path);

// The text of a trace file line "[YYYY-MM-DD hh:mm:ss.mmm] text"; false when the line does
// not have that form.
bool SplitStampedLine(std::string_view line, std::string_view& text);

// "worker <thread> line <index>" (the text of the threaded tests' lines) into its numbers.
bool ParseWorkerLine(std::string_view text, int& thread, int& index);

// A trace object that hands every write on to the object it is routed to, or drops it.
// g_TraceHelper keeps the first object it is given for the whole process, so a test
// program attaches one switchboard and routes it to the trace each test wants.
class TraceSwitchboard final : public ITrace {
 public:
  void Route(ITrace* target) { target_.store(target); }

  bool WriteMessage(const char* text, std::uint32_t colour, int level, int reserved, int show,
                    int lineEnd) override;
  bool WriteLine(const char* text, std::uint32_t colour, int level, int reserved, int show,
                 int lineEnd) override;
  void Release() override {}

 private:
  std::atomic<ITrace*> target_{nullptr};
};

// The process's switchboard, attached to g_TraceHelper on first use.
TraceSwitchboard& AttachedSwitchboard();

}  // namespace velmora::test
