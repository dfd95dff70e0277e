// The resource file loader: its queue of requests handed to the download manager by the
// worker, the counts it reports, and the map-change handshake with the server.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "interfaces/DownloadManager.h"
#include "host/Global.h"
#include "interfaces/NetworkLink.h"
#include "world/ResFileLoader.h"

namespace {

// How long a test waits for the worker before it gives up: far more than it ever needs.
constexpr auto kPatience = std::chrono::seconds(10);

struct StartedDownload {
  std::int32_t entryId;
  plat::WindowHandle window;
  std::int32_t priority;
  std::int32_t reserved1;
  std::int32_t reserved2;
  bool operator==(const StartedDownload&) const = default;
};

using Counter = std::pair<std::int32_t, std::int32_t>;  // index, value

// Records what the worker asks of it, from the worker's thread. Entries in `local` are
// present already; starting one in `unknown` gives no download. A download's handle is its
// entry id + 1000, so that handles and ids cannot be mixed up unnoticed.
class FakeDownloadManager final : public IDownloadManager {
 public:
  static constexpr std::int32_t kHandleOffset = 1000;

  void SetServerAddress(const char*) override {}
  void Release() override {}
  std::int32_t FindEntry(const char*) override { return -1; }
  bool IsEntryLocal(std::int32_t entryId) override {
    std::lock_guard lock(m_mutex);
    ++m_handled;
    m_lastHandled = entryId;
    m_changed.notify_all();
    return local.contains(entryId);
  }
  std::int32_t StartDownload(std::int32_t entryId, plat::WindowHandle window,
                             std::int32_t priority, std::int32_t reserved1,
                             std::int32_t reserved2) override {
    std::lock_guard lock(m_mutex);
    m_started.push_back({entryId, window, priority, reserved1, reserved2});
    return unknown.contains(entryId) ? -1 : entryId + kHandleOffset;
  }
  void GetEntryInfo(std::int32_t, DownloadEntryInfo*) override {}
  void AddPackage(std::int32_t, const char*, std::int32_t) override {}
  void SetOwnerWindow(plat::WindowHandle) override {}
  bool IsEntryWanted(std::int32_t) override { return false; }
  void SetEntryLocalPath(std::int32_t, const char*, std::int32_t) override {}
  void ReportCounter(std::int32_t counterIndex, std::int32_t value) override {
    std::lock_guard lock(m_mutex);
    m_counters.emplace_back(counterIndex, value);
    m_changed.notify_all();
  }
  const char* GetServerAddress() override { return ""; }
  plat::WindowHandle GetOwnerWindow() override { return nullptr; }

  // Waits until the worker has taken this many entries in all from its queue and has
  // finished with the last one.
  bool WaitForHandled(std::size_t count, CResFileLoader& loader) {
    std::unique_lock lock(m_mutex);
    if (!m_changed.wait_for(lock, kPatience, [&] { return m_handled >= count; })) return false;
    const std::int32_t last = m_lastHandled;
    lock.unlock();
    // The worker holds the loader's lock for the whole entry; a request of an id that is
    // known waits for it and changes nothing.
    return loader.RequestFile(last, 0) == 1;
  }
  std::size_t Handled() {
    std::lock_guard lock(m_mutex);
    return m_handled;
  }

  std::vector<StartedDownload> Started() {
    std::lock_guard lock(m_mutex);
    return m_started;
  }
  std::vector<Counter> Counters() {
    std::lock_guard lock(m_mutex);
    return m_counters;
  }

  std::set<std::int32_t> local;
  std::set<std::int32_t> unknown;

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::size_t m_handled = 0;
  std::int32_t m_lastHandled = 0;
  std::vector<StartedDownload> m_started;
  std::vector<Counter> m_counters;
};

class FakeNetworkLink final : public INetworkLink, private INetConnection {
 public:
  int Send(const void* buffer, std::uint32_t length) override {
    sent.emplace_back(static_cast<const char*>(buffer), length);
    return 1;
  }
  INetConnection* GetConnection() override { return this; }
  int GetLinkState() override { return link_state::InGame; }
  int DeliverReceived(IController*) override { return 0; }

  std::vector<std::string> sent;

 private:
  int IsConnected() override { return 1; }
};

class FakeEnvironment final : public CResFileLoaderEnvironment {
 public:
  FakeEnvironment(FakeDownloadManager* downloads, FakeNetworkLink* link)
      : m_downloads(downloads), m_link(link) {}
  IDownloadManager* GetDownloadManager() override { return m_downloads; }
  INetworkLink* GetNetworkLink() override { return m_link; }
  plat::WindowHandle GetGameWindow() override { return Window(); }

  static plat::WindowHandle Window() {
    static int window = 0;
    return reinterpret_cast<plat::WindowHandle>(&window);
  }

 private:
  FakeDownloadManager* m_downloads;
  FakeNetworkLink* m_link;
};

std::string LittleEndian(std::uint32_t value) {
  return {static_cast<char>(value), static_cast<char>(value >> 8),
          static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
}

// Message 4257 as the server receives it: the header 5, 5, 4257 and a, c, d, map id.
std::string ReadyMessage(std::int32_t a, std::int32_t mapId, std::int32_t c, std::int32_t d) {
  return std::string("\x05\x00\x05\x00\xA1\x10", 6) + LittleEndian(a) + LittleEndian(c) +
         LittleEndian(d) + LittleEndian(mapId);
}

// The test's own loader over the fakes, its worker started.
class ResFileLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(loader.Create(), 1); }

  // What the map loader does when the server announces a change whose files are missing.
  void Announce(std::int32_t a, std::int32_t mapId, std::int32_t c, std::int32_t d,
                const std::vector<std::int32_t>& missing) {
    const std::size_t handled = downloads.Handled() + missing.size();
    loader.SetPendingMapChange(a, mapId, c, d);
    for (const std::int32_t entryId : missing) {
      loader.AwaitMapFile(entryId, ("file" + std::to_string(entryId) + ".map").c_str());
    }
    if (missing.empty()) loader.SendMapReady();
    if (!missing.empty()) {
      ASSERT_TRUE(downloads.WaitForHandled(handled, loader));
    }
  }

  // What the game window does with a finished download's message.
  void Finished(std::int32_t entryId, std::int32_t result) {
    loader.DropRequest(entryId + FakeDownloadManager::kHandleOffset);
    if (result == 0) {
      loader.CountFinished(entryId);
    } else {
      loader.CountFailed(entryId, result);
    }
  }

  FakeDownloadManager downloads;
  FakeNetworkLink link;
  FakeEnvironment environment{&downloads, &link};
  CResFileLoader loader{environment};
};

TEST(ResFileLoaderQueueTest, ARepeatedRequestIsAnsweredOneAndQueuesNothing) {
  FakeDownloadManager downloads;
  FakeEnvironment environment(&downloads, nullptr);
  CResFileLoader loader(environment);
  // Not started yet, so the worker cannot have handled the first request.
  EXPECT_EQ(loader.RequestFile(7, 0), 0);
  EXPECT_EQ(loader.RequestFile(7, 0), 1);
  ASSERT_EQ(loader.Create(), 1);
  EXPECT_EQ(loader.RequestFile(8, 0), 0);
  ASSERT_TRUE(downloads.WaitForHandled(2, loader));

  const plat::WindowHandle window = FakeEnvironment::Window();
  EXPECT_EQ(downloads.Started(),
            (std::vector<StartedDownload>{{7, window, 0, -1, 0}, {8, window, 0, -1, 0}}));
  // Under way: still answered 1. Once the download's handle is dropped the entry may be
  // requested again.
  EXPECT_EQ(loader.RequestFile(7, 0), 1);
  EXPECT_EQ(loader.DropRequest(7 + FakeDownloadManager::kHandleOffset), 1);
  EXPECT_EQ(loader.RequestFile(8, 0), 1);
  EXPECT_EQ(loader.RequestFile(7, 0), 0);
}

TEST_F(ResFileLoaderTest, PriorityDecidesTheDownloadsPriorityAndWhetherTheMapAwaitsIt) {
  struct Case {
    std::int32_t requested;
    std::int32_t started;
    bool awaited;
  };
  const Case cases[] = {{0, 0, true}, {-3, 1, false}, {-1, 1, false}, {5, 5, false}};
  std::int32_t entryId = 100;
  std::int32_t requests = 0;
  std::int32_t awaited = 0;
  std::vector<Counter> counters;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    ASSERT_EQ(loader.RequestFile(++entryId, c.requested), 0);
    ASSERT_TRUE(downloads.WaitForHandled(++requests, loader));
    EXPECT_EQ(downloads.Started().back(),
              (StartedDownload{entryId, FakeEnvironment::Window(), c.started, -1, 0}));
    if (c.awaited) counters.emplace_back(2, ++awaited);
    counters.emplace_back(1, requests);
    EXPECT_EQ(downloads.Counters(), counters);
  }
}

TEST_F(ResFileLoaderTest, AnEntryThatIsLocalOrCannotStartIsNotAwaited) {
  downloads.local.insert(21);
  downloads.unknown.insert(22);
  loader.SetNotifyWhenDone(1);
  ASSERT_EQ(loader.RequestFile(21, 0), 0);
  ASSERT_EQ(loader.RequestFile(22, 0), 0);
  ASSERT_TRUE(downloads.WaitForHandled(2, loader));

  // The local entry is not fetched; the failed start is counted as handed over only.
  ASSERT_EQ(downloads.Started().size(), 1u);
  EXPECT_EQ(downloads.Started()[0].entryId, 22);
  EXPECT_EQ(downloads.Counters(), (std::vector<Counter>{{1, 1}}));
  // Neither is retried, and neither holds up a map change.
  EXPECT_EQ(loader.RequestFile(21, 0), 1);
  EXPECT_EQ(loader.RequestFile(22, 0), 1);
  EXPECT_EQ(downloads.Started().size(), 1u);
}

TEST_F(ResFileLoaderTest, WithNothingMissingTheReadyMessageGoesOutAtOnce) {
  Announce(7, 2, -1, 0x12345678, {});
  EXPECT_EQ(link.sent, (std::vector<std::string>{ReadyMessage(7, 2, -1, 0x12345678)}));
  EXPECT_TRUE(downloads.Started().empty());
}

TEST_F(ResFileLoaderTest, WithTwoMissingFilesTheSecondArrivalSendsTheReadyMessage) {
  Announce(7, 2, 9, 11, {31, 32});
  EXPECT_EQ(downloads.Counters(), (std::vector<Counter>{{2, 1}, {1, 1}, {2, 2}, {1, 2}}));

  EXPECT_EQ(loader.CountFinished(31), 1);
  EXPECT_TRUE(link.sent.empty());
  EXPECT_EQ(loader.CountFinished(32), 1);
  EXPECT_EQ(link.sent, (std::vector<std::string>{ReadyMessage(7, 2, 9, 11)}));
  EXPECT_EQ(loader.GetNotifyWhenDone(), 0);
  // Later arrivals are not the map change's business.
  EXPECT_EQ(loader.CountFinished(33), 0);
  EXPECT_EQ(link.sent.size(), 1u);
}

TEST_F(ResFileLoaderTest, AnAnnouncementWhoseFirstValueIsZeroIsNeverAnswered) {
  Announce(0, 2, 9, 11, {});
  EXPECT_TRUE(link.sent.empty());

  Announce(0, 2, 9, 11, {41, 42});
  EXPECT_EQ(loader.CountFinished(41), 1);
  EXPECT_EQ(loader.CountFinished(42), 1);
  EXPECT_TRUE(link.sent.empty());
}

TEST_F(ResFileLoaderTest, OnlyThePendingChangesOwnFilesCount) {
  // Another download, and a file of an earlier change that the new one does not need.
  Announce(5, 1, 0, 0, {51});
  Announce(7, 2, 9, 11, {52, 53});
  EXPECT_EQ(loader.CountFinished(99), 1);
  EXPECT_EQ(loader.CountFinished(51), 1);
  EXPECT_EQ(loader.CountFinished(52), 1);
  EXPECT_TRUE(link.sent.empty());
  EXPECT_EQ(loader.CountFinished(53), 1);
  EXPECT_EQ(link.sent, (std::vector<std::string>{ReadyMessage(7, 2, 9, 11)}));
}

// The files are counted when they are asked for, not when the worker starts them: an arrival
// that comes before the worker has started the other file does not answer the server early.
TEST(ResFileLoaderCountTest, AnArrivalBeforeTheWorkerStartedTheOtherFileDoesNotAnswer) {
  FakeDownloadManager downloads;
  FakeNetworkLink link;
  FakeEnvironment environment(&downloads, &link);
  CResFileLoader loader(environment);  // no worker yet
  loader.SetPendingMapChange(7, 2, 9, 11);
  loader.AwaitMapFile(61, "a.map");
  loader.AwaitMapFile(62, "a.mai");
  EXPECT_EQ(loader.CountFinished(61), 1);
  EXPECT_TRUE(link.sent.empty());
  EXPECT_EQ(loader.CountFinished(62), 1);
  EXPECT_EQ(link.sent, (std::vector<std::string>{ReadyMessage(7, 2, 9, 11)}));
}

TEST_F(ResFileLoaderTest, AMapFileThatFailsIsFetchedThreeTimesThenNamedAsNotFetched) {
  Announce(7, 2, 9, 11, {71});
  testing::internal::CaptureStderr();
  Finished(71, 2);
  ASSERT_TRUE(downloads.WaitForHandled(2, loader));
  Finished(71, 1);
  ASSERT_TRUE(downloads.WaitForHandled(3, loader));
  Finished(71, 2);
  const std::string trace = testing::internal::GetCapturedStderr();
  EXPECT_EQ(downloads.Started().size(), 3u);
  EXPECT_NE(trace.find("the download of map file file71.map (entry 71) failed with result 2, "
                       "attempt 1 of 3"),
            std::string::npos)
      << trace;
  EXPECT_NE(trace.find("map file file71.map (entry 71) could not be fetched"),
            std::string::npos)
      << trace;
  // Not fetched: still awaited, so the server is not answered.
  EXPECT_TRUE(link.sent.empty());
  EXPECT_EQ(loader.GetNotifyWhenDone(), 1);

  // A map file whose download cannot even be started is asked for again as well.
  downloads.unknown.insert(72);
  const std::size_t handled = downloads.Handled();
  testing::internal::CaptureStderr();
  Announce(7, 2, 9, 11, {72});
  ASSERT_TRUE(downloads.WaitForHandled(handled + 3, loader));
  const std::string notStarted = testing::internal::GetCapturedStderr();
  EXPECT_NE(notStarted.find("map file file72.map (entry 72) could not be fetched"),
            std::string::npos)
      << notStarted;
}

TEST_F(ResFileLoaderTest, WhenTimeIsUpFilesThatAreThereCountAndTheOthersAreNamed) {
  Announce(7, 2, 9, 11, {81, 82});
  downloads.local.insert(81);
  testing::internal::CaptureStderr();
  EXPECT_EQ(loader.CheckMapFiles(), 1);
  const std::string trace = testing::internal::GetCapturedStderr();
  EXPECT_NE(trace.find("map file file82.map (entry 82) is still missing"), std::string::npos)
      << trace;
  EXPECT_EQ(trace.find("file81.map"), std::string::npos) << trace;
  EXPECT_TRUE(link.sent.empty());

  downloads.local.insert(82);
  EXPECT_EQ(loader.CheckMapFiles(), 0);
  EXPECT_EQ(link.sent, (std::vector<std::string>{ReadyMessage(7, 2, 9, 11)}));
}

// At shut-down the worker stops before the download manager it calls is released.
TEST(ResFileLoaderShutdownTest, AfterTheShutDownOfGNothingReachesTheDownloadManager) {
  FakeDownloadManager downloads;
  FakeEnvironment environment(&downloads, nullptr);
  g_ResFileLoader.SetEnvironment(&environment);
  ASSERT_EQ(g_ResFileLoader.Create(), 1);
  g.Shutdown();
  // The loader lives for the whole program: an entry of its own for each run of the test.
  static std::int32_t entryId = 91;
  EXPECT_EQ(g_ResFileLoader.RequestFile(entryId++, 0), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(downloads.Handled(), 0u);
  g_ResFileLoader.SetEnvironment(nullptr);
}

}  // namespace
