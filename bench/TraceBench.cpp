// TraceLine throughput into the Trace.dll stand-in's file ("Log\\trace.txt" as the game
// writes it: time stamp, GBK to UTF-8, each line handed to the system before its call
// returns, lines of concurrent calls sharing a write) from 1 and from 8 writer threads,
// against the same threads handing the same number of lines of the same length straight to
// write(2) on an append-only file. The runs alternate; the medians are printed as "key=value"
// lines for bench/run.
//
// Usage: trace_bench <scratch directory> [lines per thread] [repetitions]

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "diag/TraceLine.h"
#include "interfaces/Trace.h"
#include "interfaces/TraceHelper.h"
#include "platform/Files.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Seconds for `threads` threads to run `work` (given the thread's number) once each,
// started together.
double TimeThreads(int threads, const std::function<void(int)>& work) {
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> writers;
  for (int t = 0; t < threads; ++t) {
    writers.emplace_back([&, t] {
      ++ready;
      while (!go.load()) std::this_thread::yield();
      work(t);
    });
  }
  while (ready.load() < threads) std::this_thread::yield();
  const Clock::time_point start = Clock::now();
  go = true;
  for (std::thread& writer : writers) writer.join();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "Usage: trace_bench <scratch directory> [lines per thread] [repetitions]\n");
    return 2;
  }
  const std::filesystem::path scratch = std::filesystem::absolute(argv[1]);
  const int linesPerThread = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20000;
  const int repetitions = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  std::filesystem::create_directories(scratch);
  const std::string tracePath = (scratch / "trace.txt").string();
  std::filesystem::remove(tracePath);

  // Trace.dll is found beside the game, as the game finds it.
  if (!plat::SetCurrentDir(VELMORA_BIN_DIR)) return 1;
  ITraceHelper owner;
  if (!owner.Create(trace_output::File, nullptr, 0, tracePath.c_str(), 0) ||
      !g_TraceHelper.Attach(owner.GetTrace())) {
    std::fprintf(stderr, "trace_bench: cannot create the trace object\n");
    return 1;
  }

  for (const int threads : {1, 8}) {
    const int lines = threads * linesPerThread;
    std::vector<double> traceRates;
    std::vector<double> writeRates;
    for (int round = 0; round < repetitions; ++round) {
      const std::uintmax_t before = std::filesystem::file_size(tracePath);
      // A typical line: a Chinese text with a file name and a number.
      const double traceSeconds = TimeThreads(threads, [&](int thread) {
        for (int i = 0; i < linesPerThread; ++i) {
          TraceLine("加载%s脚本不成功！ thread %d line %d", "Data\\Scp\\monster.cse", thread, i);
        }
      });
      const std::uintmax_t written = std::filesystem::file_size(tracePath) - before;
      traceRates.push_back(lines / traceSeconds);

      const std::string copyPath = (scratch / "write.txt").string();
      std::filesystem::remove(copyPath);
      plat::AppendOnlyFile copy;
      if (!copy.Open(copyPath.c_str())) return 1;
      const std::string line(static_cast<std::size_t>(written / static_cast<std::uintmax_t>(lines)),
                             'x');
      const double writeSeconds = TimeThreads(threads, [&](int) {
        for (int i = 0; i < linesPerThread; ++i) copy.Write(line);
      });
      writeRates.push_back(lines / writeSeconds);
      copy.Close();
      std::filesystem::remove(copyPath);
    }
    std::printf("trace_lines_per_s_%d=%.0f\n", threads, Median(traceRates));
    std::printf("write_lines_per_s_%d=%.0f\n", threads, Median(writeRates));
    std::filesystem::resize_file(tracePath, 0);
  }
  return 0;
}
