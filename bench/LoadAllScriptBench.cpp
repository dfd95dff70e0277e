// LoadAllScript over an install tree's Data/ against two baselines: reading and splitting the
// same files into cells without building any record (the same files through the same
// ScriptUpdate.dll: read, GBK check, CSV or XML parse into cells and nodes, handed to a sink
// that keeps nothing), and the same files read whole with every line end and separator found
// by memchr, what reading the tables can cost at least. The data checker's run over the same
// tree (velmora-datacheck without its process start) is timed beside them. The runs
// alternate, each with a fresh script component, and the medians are printed as "key=value"
// lines for bench/run.
//
// Usage: loadallscript_bench <install directory> [repetitions]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/ConfigManager.h"
#include "diag/TraceLine.h"
#include "interfaces/ReleasedPtr.h"
#include "interfaces/Script.h"
#include "interfaces/Trace.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/Modules.h"
#include "platform/Text.h"
#include "tools/datacheck/DataCheck.h"

namespace {

using Clock = std::chrono::steady_clock;

// The script component of ScriptUpdate.dll, one per run so that no run inherits another's
// list of loaded files.
ReleasedPtr<IScriptUpdateManager> NewScriptComponent(CreateScriptUpdateManagerFn create) {
  IScriptUpdateManager* manager = nullptr;
  if (create(&manager, nullptr, nullptr) == 0) return nullptr;
  return ReleasedPtr<IScriptUpdateManager>(manager);
}

// Passes every load on and notes the file names, in the order the tables ask for them.
class RecordingLoader final : public IScriptUpdateManager {
 public:
  explicit RecordingLoader(IScriptUpdateManager* loader) : m_loader(loader) {}

  int LoadScript(const char* fileName, IScriptSink* sink) override {
    files.emplace_back(fileName);
    return m_loader->LoadScript(fileName, sink);
  }
  void CheckForChanges() override { m_loader->CheckForChanges(); }
  void Release() override {}

  std::vector<std::string> files;

 private:
  IScriptUpdateManager* m_loader;
};

// Counts the tables' trace lines (warnings about the data) and writes them nowhere, so that
// the figure is the tables' work, not the trace's.
class CountingTrace final : public ITrace {
 public:
  bool WriteMessage(const char* text, std::uint32_t, int, int, int, int) override {
    ++lines;
    last = text;
    return true;
  }
  bool WriteLine(const char* text, std::uint32_t, int, int, int, int) override {
    ++lines;
    last = text;
    return true;
  }
  void Release() override {}

  long lines = 0;
  std::string last;  // GBK, for the message when a load fails
};

// Accepts every file and builds nothing.
class DiscardingSink final : public IScriptSink {
 public:
  int OnScriptLoad(IScriptTable*, IResDocument*, const char*) override { return 1; }
  int OnScriptReload(IScriptTable*, IResDocument*, const char*) override { return 1; }
};

// Reads each file whole into one reused buffer and finds every line end and, within each
// line, every separator (',' of a column file, '<' of a tree file) with memchr. Returns how
// many it found, so that the work cannot be left out; 0 when a file cannot be read.
std::size_t ScanFiles(const std::vector<std::string>& files, std::string& buffer) {
  std::size_t found = 0;
  for (const std::string& name : files) {
    const std::string path = plat::ResolvePath(name);
    const plat::FilePtr file = plat::OpenFile(path.c_str(), "rb");
    if (!file) return 0;
    buffer.resize(static_cast<std::size_t>(std::filesystem::file_size(path)));
    if (std::fread(buffer.data(), 1, buffer.size(), file.get()) != buffer.size()) return 0;
    const char separator = name.ends_with(".cse") ? ',' : '<';
    const char* at = buffer.data();
    const char* const end = at + buffer.size();
    while (at < end) {
      const auto* lineEnd = static_cast<const char*>(std::memchr(at, '\n', end - at));
      if (lineEnd == nullptr) lineEnd = end;
      while (const auto* mark = static_cast<const char*>(std::memchr(at, separator, lineEnd - at))) {
        ++found;
        at = mark + 1;
      }
      ++found;
      at = lineEnd + 1;
    }
  }
  return found;
}

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "Usage: loadallscript_bench <install directory> [repetitions]\n");
    return 2;
  }
  const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const plat::ModuleHandle module = plat::LoadModule(VELMORA_BIN_DIR "/ScriptUpdate.dll");
  const auto create = module != nullptr
                          ? reinterpret_cast<CreateScriptUpdateManagerFn>(
                                plat::FindExport(module, "CreateScriptUpdateManager"))
                          : nullptr;
  const auto createForCheck =
      module != nullptr ? reinterpret_cast<CreateScriptUpdateManagerWithDiagnosticsFn>(plat::FindExport(
                              module, "CreateScriptUpdateManagerWithDiagnostics"))
                        : nullptr;
  if (create == nullptr || createForCheck == nullptr) {
    std::fprintf(stderr, "loadallscript_bench: cannot load ScriptUpdate.dll\n");
    return 1;
  }
  // The tables name their files relative to the working directory, as in the game.
  if (!plat::SetCurrentDir(argv[1])) {
    std::fprintf(stderr, "loadallscript_bench: cannot enter %s\n", argv[1]);
    return 1;
  }

  CountingTrace trace;
  g_TraceHelper.Attach(&trace);

  // A first load finds the files and warms the file cache. Every load goes into the one
  // manager of the process, as in the game: some tables look others up through it. It is
  // timed on its own: like the game's one load at start, it takes fresh memory for the
  // script component's buffers, which the later rounds find kept.
  std::vector<std::string> files;
  double firstLoadTime = 0;
  {
    const ReleasedPtr<IScriptUpdateManager> component = NewScriptComponent(create);
    RecordingLoader recorder(component.get());
    CConfigManager::SetScriptLoader(&recorder);
    const Clock::time_point start = Clock::now();
    const int loaded = g_ConfigManager.LoadAllScript();
    firstLoadTime = Milliseconds(Clock::now() - start);
    CConfigManager::SetScriptLoader(nullptr);
    if (loaded != 1) {
      std::fprintf(stderr, "loadallscript_bench: LoadAllScript failed on %s; last trace line: %s\n",
                   argv[1], plat::GbkToUtf8(trace.last).c_str());
      return 1;
    }
    files = std::move(recorder.files);
  }
  const long linesPerLoad = trace.lines;
  // Every byte that a load reads, a file read by two tables counted twice.
  std::uintmax_t bytes = 0;
  for (const std::string& file : files) bytes += std::filesystem::file_size(plat::ResolvePath(file));

  std::vector<double> loadTimes;
  std::vector<double> splitTimes;
  std::vector<double> scanTimes;
  std::vector<double> checkTimes;
  std::string scanBuffer;
  for (int round = 0; round < repetitions; ++round) {
    {
      const ReleasedPtr<IScriptUpdateManager> component = NewScriptComponent(create);
      CConfigManager::SetScriptLoader(component.get());
      const Clock::time_point start = Clock::now();
      const int loaded = g_ConfigManager.LoadAllScript();
      loadTimes.push_back(Milliseconds(Clock::now() - start));
      CConfigManager::SetScriptLoader(nullptr);
      if (loaded != 1) return 1;
    }
    {
      const ReleasedPtr<IScriptUpdateManager> component = NewScriptComponent(create);
      DiscardingSink sink;
      const Clock::time_point start = Clock::now();
      for (const std::string& file : files) {
        if (component->LoadScript(file.c_str(), &sink) == 0) return 1;
      }
      splitTimes.push_back(Milliseconds(Clock::now() - start));
    }
    {
      const Clock::time_point start = Clock::now();
      const DataCheckResult checked = DataCheck(createForCheck).Run({});
      checkTimes.push_back(Milliseconds(Clock::now() - start));
      if (!checked.clientStarts) return 1;
    }
    const Clock::time_point start = Clock::now();
    if (ScanFiles(files, scanBuffer) == 0) return 1;
    scanTimes.push_back(Milliseconds(Clock::now() - start));
  }
  plat::FreeModule(module);

  std::printf("files=%zu\n", files.size());
  std::printf("trace_lines=%ld\n", linesPerLoad);
  std::printf("bytes=%ju\n", bytes);
  std::printf("first_load_ms=%.3f\n", firstLoadTime);
  std::printf("load_ms=%.3f\n", Median(loadTimes));
  std::printf("split_ms=%.3f\n", Median(splitTimes));
  std::printf("scan_ms=%.3f\n", Median(scanTimes));
  std::printf("check_ms=%.3f\n", Median(checkTimes));
  return 0;
}
