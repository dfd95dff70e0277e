// The system report written into a real trace file.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "diag/SystemReport.h"
#include "interfaces/TraceHelper.h"
#include "tests/diag/TraceTestSupport.h"
#include "tests/support/TestDirectory.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

#if defined(__linux__)
// On Linux the type is known exactly; elsewhere the tests accept whichever system they run on.
const std::u8string kOperatingSystem = u8"操作系统 : Linux .+";
const std::u8string kSystemType = u8"系统类型 : SI_OS_LINUX";
#else
const std::u8string kOperatingSystem = u8"操作系统 : .+";
const std::u8string kSystemType = u8"系统类型 : SI_OS_[A-Z0-9]+";
#endif

// One expected line: a pattern over the whole text; optional lines may be missing (the
// display mode without a display, the DirectX lines without a registry).
struct ExpectedLine {
  std::u8string pattern;
  bool optional = false;
};

TEST(SystemReportTraceTest, WritesTheBlockLineByLine) {
  TestDirectory directory(true);
  // The Log directory and the library are put in place before Create, which is given a file path
  // inside that directory.
  fs::create_directory(directory / "Log");
  PlaceTraceLibrary(VELMORA_BIN_DIR, directory.Path());
  {
    ITraceHelper holder;
    ASSERT_TRUE(holder.Create(trace_output::File, nullptr, 0, "Log\\trace.txt", 0));
    AttachedSwitchboard().Route(holder.GetTrace());
    WriteSystemInfo();
    // Unrouted while the holder still lives, so the switchboard does not keep a pointer to a trace
    // whose holder is gone.
    AttachedSwitchboard().Route(nullptr);
  }

  // An amount right-aligned in 12 places.
  const auto amount = [](std::u8string_view what) {
    // The lookahead wants at least 12 digits or spaces before " KB", and the rest wants the spaces
    // first: 8388608 passes with five spaces before its seven digits. A longer number passes
    // without padding.
    return u8"(?=[ \\d]{12,} KB) *\\d+ KB " + std::u8string(what) + u8"\\.";
  };
  // The order is the order in the file. The blank line after the DirectX version is optional as
  // well, because it is missing together with that line.
  const std::vector<ExpectedLine> expected = {
      {u8"\\d{1,2}/\\d{1,2}/\\d{4} \\d{1,2}:\\d{1,2}:\\d{1,2}"},
      {u8"\\*{6}BEGIN TRACE SYSTEM INFO\\*{6}"},
      {u8""},
      {kOperatingSystem},
      {u8"系统版本 : \\d+\\.\\d+\\.\\d+"},
      {kSystemType},
      {u8""},
      {u8"CPU ID: PROCESSOR_ARCHITECTURE_INTEL"},
      {u8"CPU数量 : [1-9]\\d*"},
      {u8"CPU速度 : ~0 mhz"},
      {u8"CPU标识 : .*"},
      {u8""},
      {u8"MMX: (yes|no)"},
      {u8"SSE: (yes|no)"},
      {u8"SSE2: (yes|no)"},
      {u8"3dNow!: (yes|no)"},
      {u8""},
      {u8"内存使用百分比 : \\d+"},
      {amount(u8"物理内存")},
      {amount(u8"可用物理内存")},
      {u8""},
      {amount(u8"页面文件")},
      {amount(u8"可用页面文件")},
      {u8""},
      {amount(u8"虚拟内存")},
      {amount(u8"可用虚拟内存")},
      {u8""},
      {u8"显示信息"},
      {u8"显示模式 : \\d+X\\d+X\\d+ \\d+", true},
      {u8""},
      {u8"DirectX Version = .+", true},
      {u8"", true},
      {u8"\\*{6}END TRACE SYSTEM INFO\\*{6}"},
      {u8""},
  };

  const std::vector<std::string> lines = ReadLines(directory / "Log" / "trace.txt");
  std::size_t next = 0;
  for (const ExpectedLine& line : expected) {
    std::string_view text;
    // The bounds check comes first, so lines[next] is not read past the end. The stamp is split
    // off and the pattern must cover all the remaining text.
    const bool present = next < lines.size() && SplitStampedLine(lines[next], text) &&
                         std::regex_match(std::string(text), std::regex(Utf8(line.pattern)));
    if (present) {
      ++next;
      continue;
    }
    // next stays where it is, so the same line is tried against the following pattern. With no
    // DirectX lines, the END line fails two optional patterns and then matches its own.
    EXPECT_TRUE(line.optional) << "line " << next << " is not " << Utf8(line.pattern) << ": "
                               << (next < lines.size() ? lines[next] : "(end)");
  }
  // Catches surplus lines at the end, which the loop over the expected ones cannot see.
  EXPECT_EQ(next, lines.size()) << "more lines than the report has";
}

}  // namespace
}  // namespace velmora::test
