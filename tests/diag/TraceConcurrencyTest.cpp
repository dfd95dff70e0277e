// Many threads writing through TraceLine into the real trace library at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "diag/TraceLine.h"
#include "interfaces/TraceHelper.h"
#include "tests/diag/TraceTestSupport.h"
#include "tests/support/TestDirectory.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

constexpr int kThreads = 8;
constexpr int kLinesPerThread = 100000;

TEST(TraceConcurrencyTest, EveryLineArrivesWholeAndOnce) {
  TestDirectory directory(true);
  fs::create_directory(directory / "Log");
  PlaceTraceLibrary(VELMORA_BIN_DIR, directory.Path());
  {
    ITraceHelper holder;
    ASSERT_TRUE(holder.Create(trace_output::File, nullptr, 0, "Log\\trace.txt", 0));
    AttachedSwitchboard().Route(holder.GetTrace());
    std::vector<std::jthread> workers;
    for (int thread = 0; thread < kThreads; ++thread) {
      workers.emplace_back([thread] {
        // Each worker counts upwards from 0, which is what lets the check below spot a lost,
        // repeated or swapped line.
        for (int index = 0; index < kLinesPerThread; ++index) {
          TraceLine("worker %d line %d", thread, index);
        }
      });
    }
    // Destroying a jthread joins it, so all workers have finished before the route is removed and
    // the holder goes away.
    workers.clear();
    AttachedSwitchboard().Route(nullptr);
  }

  const std::string bytes = ReadFileBytes(directory / "Log" / "trace.txt");
  // The loop below relies on this: without a final line feed, find() would return npos, end + 1
  // would wrap to 0 and the scan would start over endlessly.
  ASSERT_TRUE(bytes.ends_with('\n'));
  std::vector<int> nextIndex(kThreads, 0);
  std::size_t lines = 0;
  std::size_t malformed = 0;
  std::size_t outOfOrder = 0;
  for (std::size_t start = 0; start < bytes.size(); ++lines) {
    const std::size_t end = bytes.find('\n', start);
    const std::string_view line(bytes.data() + start, end - start);
    start = end + 1;
    std::string_view text;
    int thread = 0;
    int index = 0;
    // The thread number is range-checked here because it indexes nextIndex below.
    if (!SplitStampedLine(line, text) || !ParseWorkerLine(text, thread, index) || thread < 0 ||
        thread >= kThreads) {
      if (++malformed <= 5) ADD_FAILURE() << "malformed line: " << line;
      continue;
    }
    // Each thread's lines arrive in the order it wrote them, none missing or repeated.
    if (index != nextIndex[thread]) ++outOfOrder;
    // Resumes from the index seen, so one gap counts once: 0, 1, 3, 4 gives a single line out of
    // order.
    nextIndex[thread] = index + 1;
  }
  // Malformed lines are included, since the loop header counts them despite the continue; 8
  // threads make 800000 lines.
  EXPECT_EQ(lines, std::size_t{kThreads} * kLinesPerThread);
  EXPECT_EQ(malformed, 0u);
  EXPECT_EQ(outOfOrder, 0u);
  EXPECT_EQ(nextIndex, std::vector<int>(kThreads, kLinesPerThread));
}

}  // namespace
}  // namespace velmora::test
