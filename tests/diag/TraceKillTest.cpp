// A process writing trace lines from eight threads, killed from outside at random moments:
// every line whose TraceLine had returned must be in the file, whole and in its place.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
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
using namespace std::chrono_literals;

constexpr int kThreads = 8;
constexpr int kRounds = 12;

// Per writer thread, the index of its last line whose TraceLine had returned (-1: none).
// Shared with the writing child, so it survives the child's death.
class ReturnedLines {
 public:
  ReturnedLines() {
    void* memory = ::mmap(nullptr, sizeof(Record), PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory != MAP_FAILED) record_ = new (memory) Record;
  }
  ~ReturnedLines() {
    if (record_ != nullptr) ::munmap(record_, sizeof(Record));
  }
  ReturnedLines(const ReturnedLines&) = delete;
  ReturnedLines& operator=(const ReturnedLines&) = delete;

  bool IsMapped() const { return record_ != nullptr; }
  std::atomic<int>& Last(int thread) { return record_->last[thread]; }
  int Total() const {
    int total = 0;
    for (const auto& last : record_->last) total += last.load() + 1;
    return total;
  }

 private:
  struct Record {
    std::atomic<int> last[kThreads];
    Record() {
      for (auto& value : last) value.store(-1);
    }
  };
  static_assert(std::atomic<int>::is_always_lock_free);
  Record* record_ = nullptr;
};

// The child: traces "worker <thread> line <index>" from every thread until it is killed.
[[noreturn]] void WriteUntilKilled(ReturnedLines& returned) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a test that died itself
  ITraceHelper holder;
  if (!holder.Create(trace_output::File, nullptr, 0, "Log\\trace.txt", 0)) ::_exit(3);
  AttachedSwitchboard().Route(holder.GetTrace());
  std::vector<std::jthread> workers;
  for (int thread = 0; thread < kThreads; ++thread) {
    workers.emplace_back([thread, &returned] {
      for (int index = 0;; ++index) {
        TraceLine("worker %d line %d", thread, index);
        returned.Last(thread).store(index);
      }
    });
  }
  for (;;) ::pause();
}

TEST(TraceKillTest, NoReturnedLineIsLostWhenTheProcessIsKilled) {
  std::random_device seedSource;
  const unsigned seed = seedSource();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> killDelayUs(0, 30000);

  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TestDirectory directory(true);
    fs::create_directory(directory / "Log");
    PlaceTraceLibrary(VELMORA_BIN_DIR, directory.Path());
    ReturnedLines returned;
    ASSERT_TRUE(returned.IsMapped());

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) WriteUntilKilled(returned);

    // Kill at a random moment once the writers are well under way.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (returned.Total() < 200 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(1ms);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(killDelayUs(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writing child ended by itself: " << status;
    ASSERT_GE(returned.Total(), 200) << "the writers did not get going";

    const std::string bytes = ReadFileBytes(directory / "Log" / "trace.txt");
    // Only a write cut by the kill may leave a part of a line, and only at the very end.
    const std::size_t wholeLinesEnd = bytes.rfind('\n') + 1;
    std::vector<int> nextIndex(kThreads, 0);
    int malformed = 0;
    for (std::size_t start = 0; start < wholeLinesEnd;) {
      const std::size_t end = bytes.find('\n', start);
      const std::string_view line(bytes.data() + start, end - start);
      start = end + 1;
      std::string_view text;
      int thread = 0;
      int index = 0;
      // Each thread's lines in the order it wrote them, none missing or repeated.
      if (!SplitStampedLine(line, text) || !ParseWorkerLine(text, thread, index) || thread < 0 ||
          thread >= kThreads || index != nextIndex[thread]) {
        if (++malformed <= 5) ADD_FAILURE() << "unexpected line: " << line;
        continue;
      }
      nextIndex[thread] = index + 1;
    }
    EXPECT_EQ(malformed, 0);
    for (int thread = 0; thread < kThreads; ++thread) {
      EXPECT_GT(nextIndex[thread], returned.Last(thread).load())
          << "thread " << thread << " lost a line whose call had returned";
    }
  }
}

}  // namespace
}  // namespace velmora::test
