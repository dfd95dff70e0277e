// Entries per second through the download component (IIPS/iips.dll: the index lookup, the
// queue, the transfer thread, the part file renamed into place and message 20587 reaching a
// window) against libcurl alone fetching the same files from the same resource server in the
// same run, one at a time and as many at a time as the component runs.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "interfaces/DownloadManager.h"
#include "platform/Environment.h"
#include "platform/Messages.h"
#include "platform/Modules.h"
#include "platform/Processes.h"
#include "platform/Window.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each benchmark iteration fetches all of them, so one iteration moves 200 * 16384 = 3276800 bytes
// of content.
constexpr int kFiles = 200;
constexpr std::size_t kFileBytes = 16 * 1024;

// One relative name serves as the path below the served root, the key for FindEntry, the tail of
// the URL and the path below the tree libcurl fills. Index 7 gives Data/bench/file7.bin.
std::string FileName(int index) {
  return "Data/bench/file" + std::to_string(index) + ".bin";
}

// create_directory returns false when the name is already taken, and the loop then draws another
// number, so the caller gets a directory that did not exist before. Other errors throw.
fs::path FreshDirectory(const char* purpose) {
  static std::mt19937 random{std::random_device{}()};
  for (;;) {
    fs::path path = fs::temp_directory_path() /
                    ("velmora-download-bench-" + std::string(purpose) + "-" +
                     std::to_string(random()));
    if (fs::create_directory(path)) return path;
  }
}

// The served files and tools/resserver/serve.py on a loopback port, for the whole run.
class BenchServer {
 public:
  // m_output is built from m_root, so m_root must stay declared first. The files are written
  // before the server starts. On failure the constructor just returns with m_address empty, which
  // main tests.
  BenchServer() : m_root(FreshDirectory("served")), m_output(m_root / "serve.log") {
    const std::string block(kFileBytes, 'v');
    fs::create_directories(m_root / "Data/bench");
    for (int i = 0; i < kFiles; ++i) std::ofstream(m_root / FileName(i), std::ios::binary) << block;

    const std::vector<std::string> words{
        PYTHON_EXECUTABLE, std::string(VELMORA_SOURCE_DIR) + "/tools/resserver/serve.py",
        "--port", "0", "--directory", m_root.string()};
    plat::StartOptions options;
    const std::string output = m_output.string();
    options.outputFile = output.c_str();
    if (!plat::StartProcess(plat::JoinCommandLine(words).c_str(), options, &m_process)) return;
    m_running = true;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    int exitCode = 0;
    // Ends when the child exits early, when the address has been read or after 60 seconds. Each
    // Wait also spaces the looks at the log 50 ms apart.
    while (Clock::now() < deadline && !m_process.Wait(50, exitCode)) {
      std::ifstream log(m_output);
      std::string line;
      // getline sets eof when it runs out of text before a line end, so a half-written line is
      // refused and the log is opened again on the next pass. "serving " is 8 characters long, so
      // the address starts at index 8.
      if (std::getline(log, line) && line.rfind("serving ", 0) == 0 && !log.eof()) {
        m_address = line.substr(8);
        return;
      }
    }
  }

  ~BenchServer() {
    int exitCode = 0;
    // Waits for the child to be gone before deleting the directory that holds its files and its
    // log. The error code overload keeps remove_all from throwing out of the destructor.
    if (m_running && m_process.Terminate()) m_process.Wait(-1, exitCode);
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
  }

  const std::string& Address() const { return m_address; }

 private:
  fs::path m_root;
  fs::path m_output;
  plat::ChildProcess m_process;
  bool m_running = false;
  std::string m_address;
};

const BenchServer* g_server = nullptr;
// A plain int is enough: it is raised while PumpUntilFinished dispatches messages, on the thread
// that also resets it.
int g_finished = 0;

plat::LResult CountingProcedure(plat::WindowHandle window, std::uint32_t id, plat::WParam wParam,
                                plat::LParam lParam) {
  // The message's parameters are not looked at, so a count says nothing of success;
  // BM_DownloadComponent asks for each entry's result afterwards.
  if (id == game_message::DownloadFinished) {
    ++g_finished;
    return 0;
  }
  return plat::DefaultWindowProcedure(window, id, wParam, lParam);
}

// The host's side: a message loop that sleeps briefly when nothing is queued.
void PumpUntilFinished(int count) {
  plat::Message message;
  // Returns only once count messages have been dispatched, so the caller must zero g_finished
  // before it starts the downloads.
  while (g_finished < count) {
    if (plat::PeekWindowMessage(message, plat::kPeekRemove)) {
      plat::DispatchWindowMessage(message);
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
}

void BM_DownloadComponent(benchmark::State& state) {
  const plat::ModuleHandle library =
      plat::LoadModule((std::string(VELMORA_BIN_DIR) + "/IIPS/iips.dll").c_str());
  const auto get = reinterpret_cast<GetResourceManagerIIFn>(
      library != nullptr ? plat::FindExport(library, "GetResourceManagerII") : nullptr);
  const auto release = reinterpret_cast<ReleaseResourceManagerIIFn>(
      library != nullptr ? plat::FindExport(library, "ReleaseResourceManagerII") : nullptr);
  // The benchmark library may call this function several times while it settles the number of
  // iterations. The class is registered on the first call only, whereas the window is made and
  // destroyed in each.
  static const bool registered =
      plat::RegisterWindowClass({"DownloadBenchWindow", &CountingProcedure, nullptr, 0});
  const plat::WindowHandle window =
      registered ? plat::CreateTopLevelWindow("DownloadBenchWindow", "bench", 0, 0, 0, 64, 64,
                                              nullptr)
                 : nullptr;
  if (get == nullptr || release == nullptr || window == nullptr) {
    state.SkipWithError("no IIPS/iips.dll or no window");
    return;
  }
  const fs::path previous = fs::current_path();

  for (auto _ : state) {
    // A new tree per iteration means no file fetched earlier is there to be found. The manager is
    // handed no directory, so the working directory is switched before it is obtained.
    const fs::path installTree = FreshDirectory("tree");
    fs::current_path(installTree);
    IDownloadManager* manager = get();
    manager->SetOwnerWindow(window);
    manager->SetServerAddress(g_server->Address().c_str());
    std::vector<std::int32_t> entries;
    for (int i = 0; i < kFiles; ++i) entries.push_back(manager->FindEntry(FileName(i).c_str()));
    g_finished = 0;

    // The clock covers the requests and the wait for their messages. Making the tree, obtaining
    // the manager and the FindEntry calls come before it, the result checks and clean-up after it.
    const auto start = Clock::now();
    for (const std::int32_t entry : entries) manager->StartDownload(entry, window, 0, -1, 0);
    PumpUntilFinished(kFiles);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());

    for (const std::int32_t entry : entries) {
      DownloadEntryInfo info{};
      manager->GetEntryInfo(entry, &info);
      if (info.result != download_result::Ok) state.SkipWithError("a download failed");
    }
    manager->Release();
    release(manager);
    // Leaves the tree before deleting it, so that the process does not stay in a removed
    // directory.
    fs::current_path(previous);
    fs::remove_all(installTree);
  }
  // The library multiplies the value by the iterations and divides by the manual time: 10
  // iterations of 0.5 s each give 200 * 10 / 5 = 400 entries per second.
  state.counters["entries_per_second"] =
      benchmark::Counter(kFiles, benchmark::Counter::kIsIterationInvariantRate);
  plat::DestroyWindow(window);
  plat::FreeModule(library);
}
BENCHMARK(BM_DownloadComponent)->UseManualTime()->Unit(benchmark::kMillisecond);

// fwrite returns whole items, hence the multiplication to bytes. libcurl fails a transfer when the
// callback returns another number than it was given, so a short write shows up as an error.
std::size_t WriteToFile(char* data, std::size_t size, std::size_t count, void* file) {
  return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

// The same files with libcurl's multi interface, range(0) of them at a time, each written
// straight to its place.
void BM_Libcurl(benchmark::State& state) {
  const auto parallel = static_cast<int>(state.range(0));
  curl_global_init(CURL_GLOBAL_DEFAULT);
  for (auto _ : state) {
    const fs::path installTree = FreshDirectory("curl");
    fs::create_directories(installTree / "Data/bench");
    const auto start = Clock::now();
    // The multi handle holds the connection cache, so connections can be reused between files of
    // one iteration but not between iterations.
    CURLM* multi = curl_multi_init();
    int next = 0;
    int active = 0;
    int failed = 0;
    // active counts the handles added and not yet finished, next is the first file not yet
    // started. With 4 at a time, files 0 to 3 start at once and file 4 starts on the pass after
    // one of them ends.
    while (next < kFiles || active > 0) {
      for (; active < parallel && next < kFiles; ++next, ++active) {
        CURL* easy = curl_easy_init();
        std::FILE* file = std::fopen((installTree / FileName(next)).string().c_str(), "wb");
        // libcurl copies string options, so the temporary URL may go away after this call.
        curl_easy_setopt(easy, CURLOPT_URL, (g_server->Address() + "/" + FileName(next)).c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteToFile);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, file);
        // Stored a second time as private data, so that the finished transfer can hand its file
        // back for closing.
        curl_easy_setopt(easy, CURLOPT_PRIVATE, file);
        curl_multi_add_handle(multi, easy);
      }
      int running = 0;
      curl_multi_perform(multi, &running);
      int queued = 0;
      while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        if (message->data.result != CURLE_OK) ++failed;
        std::FILE* file = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &file);
        std::fclose(file);
        curl_multi_remove_handle(multi, message->easy_handle);
        curl_easy_cleanup(message->easy_handle);
        --active;
      }
      // Sleeps until a socket is ready or 1000 ms have passed. It is skipped when nothing is
      // active, as the next pass either starts more files or ends the loop.
      if (active > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    curl_multi_cleanup(multi);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (failed > 0) state.SkipWithError("a transfer failed");
    fs::remove_all(installTree);
  }
  state.counters["entries_per_second"] =
      benchmark::Counter(kFiles, benchmark::Counter::kIsIterationInvariantRate);
  curl_global_cleanup();
}
BENCHMARK(BM_Libcurl)->Arg(1)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// The headless setting must be made before a window is created. The server is a local of main, so
// it outlives the benchmarks that reach it through g_server and is stopped when main returns.
int main(int argc, char** argv) {
  plat::SetEnvironment("VELMORA_HEADLESS", "1");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const BenchServer server;
  if (server.Address().empty()) {
    std::fprintf(stderr, "download_bench: the resource server did not start\n");
    return 1;
  }
  g_server = &server;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
