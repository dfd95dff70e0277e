/*
 * Provides what the trace tests share: placing a library, reading a trace file back, taking its
 * lines apart, and steering g_TraceHelper's output. A test usually passes a line from ReadLines
 * through SplitStampedLine, and the threaded test passes the remaining text on to ParseWorkerLine.
 * The switchboard forwards each write to the current target, and reports false when there is none.
 */
#include "tests/diag/TraceTestSupport.h"

#include <cctype>
#include <charconv>
#include <fstream>

#include "diag/TraceLine.h"

namespace velmora::test {

namespace fs = std::filesystem;

std::string Utf8(std::u8string_view text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

void PlaceTraceLibrary(const fs::path& from, const fs::path& to) {
  fs::copy_file(from / "Trace.dll", to / "Trace.dll", fs::copy_options::overwrite_existing);
}

std::vector<std::string> ReadLines(const fs::path& path) {
  std::vector<std::string> lines;
  // Binary mode keeps any "\r", so a stray one shows up in comparisons. A file that cannot be
  // opened gives an empty list.
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
  return lines;
}

bool SplitStampedLine(std::string_view line, std::string_view& text) {
  constexpr std::string_view kShape = "[0000-00-00 00:00:00.000] ";
  if (line.size() < kShape.size()) return false;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool digitWanted = kShape[i] == '0';
    const bool isDigit = std::isdigit(static_cast<unsigned char>(line[i])) != 0;
    // A '0' in the shape stands for any digit, and other characters must match exactly. Only the
    // form is checked, so a month of 99 would pass.
    if (digitWanted ? !isDigit : line[i] != kShape[i]) return false;
  }
  // A view into the caller's line, which must outlive it.
  text = line.substr(kShape.size());
  return true;
}

bool ParseWorkerLine(std::string_view text, int& thread, int& index) {
  constexpr std::string_view kWorker = "worker ";
  constexpr std::string_view kLine = " line ";
  if (!text.starts_with(kWorker)) return false;
  const char* end = text.data() + text.size();
  auto [afterThread, threadError] = std::from_chars(text.data() + kWorker.size(), end, thread);
  if (threadError != std::errc() ||
      !std::string_view(afterThread, end - afterThread).starts_with(kLine)) {
    return false;
  }
  auto [afterIndex, indexError] = std::from_chars(afterThread + kLine.size(), end, index);
  return indexError == std::errc() && afterIndex == end;
}

bool TraceSwitchboard::WriteMessage(const char* text, std::uint32_t colour, int level, int reserved,
                                    int show, int lineEnd) {
  // Loaded once, so that a Route(nullptr) between the check and the call cannot lead to a call on
  // null.
  ITrace* target = target_.load();
  return target != nullptr && target->WriteMessage(text, colour, level, reserved, show, lineEnd);
}

bool TraceSwitchboard::WriteLine(const char* text, std::uint32_t colour, int level, int reserved,
                                 int show, int lineEnd) {
  ITrace* target = target_.load();
  return target != nullptr && target->WriteLine(text, colour, level, reserved, show, lineEnd);
}

TraceSwitchboard& AttachedSwitchboard() {
  static TraceSwitchboard switchboard;
  // Runs on each call; repeating it changes nothing, since the holder keeps its first object.
  g_TraceHelper.Attach(&switchboard);
  return switchboard;
}

}  // namespace velmora::test
