// The download component through IIPS/iips.dll with the resource server on loopback: entries
// downloaded into the install tree (the current directory) with message 20587 reaching a
// window, failures finishing with their result, names outside the tree refused, a server that
// is down, Release while downloads are under way, and an entry kept elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "interfaces/DownloadManager.h"
#include "platform/Environment.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "tests/support/ModuleLibrary.h"
#include "tests/support/ResourceServer.h"
#include "tests/support/TestDirectory.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The entry ids of the finished-download messages the window received, in order.
std::vector<std::int32_t> g_finished;

// Runs inside DispatchWindowMessage, so g_finished grows only while a test dispatches messages.
// The message's wParam carries the entry id; other messages get the default handling.
plat::LResult DownloadWindowProcedure(plat::WindowHandle window, std::uint32_t id,
                                      plat::WParam wParam, plat::LParam lParam) {
  if (id == game_message::DownloadFinished) {
    g_finished.push_back(static_cast<std::int32_t>(wParam));
    return 0;
  }
  return plat::DefaultWindowProcedure(window, id, wParam, lParam);
}

class DownloadComponentTest : public testing::Test {
 protected:
  void SetUp() override {
    // Set ahead of the window calls, so that they can see it.
    plat::SetEnvironment("VELMORA_HEADLESS", "1");
    // SetUp runs for each test, but the local static registers the class once per process and
    // keeps the result for later tests.
    static const bool registered =
        plat::RegisterWindowClass({"DownloadTestWindow", &DownloadWindowProcedure, nullptr, 0});
    ASSERT_TRUE(registered);
    m_window = plat::CreateTopLevelWindow("DownloadTestWindow", "downloads", 0, 0, 0, 64, 64,
                                          nullptr);
    ASSERT_NE(m_window, nullptr);
    // The list is global because the window procedure has no access to the fixture, so ids from
    // the test before must be dropped here.
    g_finished.clear();

    ASSERT_TRUE(m_library.IsLoaded());
    // Fetched and checked before the manager is made, since TearDown calls it for any manager that
    // is not null.
    m_release = m_library.Export<ReleaseResourceManagerIIFn>("ReleaseResourceManagerII");
    const auto get = m_library.Export<GetResourceManagerIIFn>("GetResourceManagerII");
    ASSERT_NE(m_release, nullptr);
    ASSERT_NE(get, nullptr);
    m_manager = get();
    ASSERT_NE(m_manager, nullptr);
  }

  // Release comes first to stop the downloads, then the manager is given back. Messages already
  // posted are dispatched while their window still exists. A test that has done the first two
  // steps itself sets m_manager to null.
  void TearDown() override {
    if (m_manager != nullptr) {
      m_manager->Release();
      m_release(m_manager);
    }
    DispatchWaiting();
    if (m_window != nullptr) plat::DestroyWindow(m_window);
  }

  // Empties the message queue without blocking: the peek removes one message at a time and ends
  // the loop when none is left.
  static void DispatchWaiting() {
    plat::Message message;
    while (plat::PeekWindowMessage(message, plat::kPeekRemove)) {
      plat::DispatchWindowMessage(message);
    }
  }

  // Runs the message loop until the window has seen that many finished downloads; the limit
  // only keeps a broken component from hanging the test.
  static bool WaitForFinished(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (g_finished.size() < count && std::chrono::steady_clock::now() < deadline) {
      DispatchWaiting();
      std::this_thread::sleep_for(5ms);
    }
    // Looks at the count once more, so a timeout gives false. More finished downloads than asked
    // for also pass.
    return g_finished.size() >= count;
  }

  DownloadEntryInfo Info(std::int32_t entryId) {
    DownloadEntryInfo info;
    // Fills the struct with a pattern, so a field the manager leaves unwritten is unlikely to pass
    // for a state or result of zero.
    std::memset(&info, 0x5A, sizeof info);
    m_manager->GetEntryInfo(entryId, &info);
    return info;
  }

  // The owner window is set before the address, so it is known by the time the manager has a
  // server to work with.
  void Connect(const std::string& address) {
    m_manager->SetOwnerWindow(m_window);
    m_manager->SetServerAddress(address.c_str());
  }

  // Part files of unfinished downloads anywhere below the directory.
  static std::vector<fs::path> PartFiles(const fs::path& directory) {
    std::vector<fs::path> parts;
    for (const auto& file : fs::recursive_directory_iterator(directory)) {
      if (file.path().extension() == ".download") parts.push_back(file.path());
    }
    return parts;
  }

  TestDirectory m_served;
  // Entered as the current directory. It is declared before the library, so the library is
  // destroyed first and the directory lasts as long as the component does.
  TestDirectory m_installTree{/*enter=*/true};
  ModuleLibrary m_library{"IIPS/iips.dll"};
  ReleaseResourceManagerIIFn m_release = nullptr;
  IDownloadManager* m_manager = nullptr;
  plat::WindowHandle m_window = nullptr;
};

TEST_F(DownloadComponentTest, DownloadsIntoTheInstallTreeAndTellsTheWindow) {
  // The local a.mai differs in size from the 3 bytes served, which makes it a stale copy to be
  // replaced; a.map is not there at all.
  m_served.Write("Data/map/a.map", "the map's bytes");
  m_served.Write("Data/map/a.mai", "mai");
  m_installTree.Write("Data/map/a.mai", "an older, longer mai");
  // Started without --no-index, the server provides index.txt itself; the test writes none and
  // compares it with the kept copy at the end.
  const ResourceServer server(m_served.Path());
  ASSERT_FALSE(server.Address().empty()) << server.Output();
  Connect(server.Address());

  // Asked right after the address, FindEntry waits for the server's index.
  const std::int32_t map = m_manager->FindEntry("data\\map\\a.map");
  const std::int32_t mai = m_manager->FindEntry("data\\map\\a.mai");
  // A name ending in a backslash asks for the directory, which has an entry id of its own.
  const std::int32_t directory = m_manager->FindEntry("data\\map\\");
  ASSERT_GE(map, 0);
  ASSERT_GE(mai, 0);
  ASSERT_GE(directory, 0);
  // Case and the kind of slash do not matter, and a full path into the install tree leads to the
  // same id.
  EXPECT_EQ(m_manager->FindEntry("Data/MAP/A.MAP"), map);
  EXPECT_EQ(m_manager->FindEntry((m_installTree.PathText() + "/Data/map/a.map").c_str()), map);
  EXPECT_EQ(m_manager->FindEntry("data\\map\\none.map"), -1);

  // A file with another size than the index's is not the entry.
  EXPECT_FALSE(m_manager->IsEntryLocal(mai));
  EXPECT_TRUE(m_manager->IsEntryWanted(map));
  // A directory is wanted while files in it are missing or stale, and counts as local once both
  // files have arrived.
  EXPECT_TRUE(m_manager->IsEntryWanted(directory));
  EXPECT_EQ(Info(map).state, download_state::None);
  // Only files can be downloaded: a directory has an entry but is refused with -1, where a started
  // download returns its own id.
  EXPECT_EQ(m_manager->StartDownload(directory, m_window, 0, -1, 0), -1);

  EXPECT_EQ(m_manager->StartDownload(map, m_window, 0, -1, 0), map);
  EXPECT_EQ(m_manager->StartDownload(mai, m_window, 1, -1, 0), mai);
  ASSERT_TRUE(WaitForFinished(2));
  std::vector<std::int32_t> finished = g_finished;
  // The two downloads may end in either order, so the ids are sorted before they are compared.
  std::sort(finished.begin(), finished.end());
  EXPECT_EQ(finished, (std::vector<std::int32_t>{std::min(map, mai), std::max(map, mai)}));

  for (const std::int32_t entry : {map, mai}) {
    const DownloadEntryInfo info = Info(entry);
    EXPECT_EQ(info.state, download_state::Finished);
    EXPECT_EQ(info.result, download_result::Ok);
    EXPECT_TRUE(m_manager->IsEntryLocal(entry));
    EXPECT_FALSE(m_manager->IsEntryWanted(entry));
  }
  EXPECT_EQ(ReadFileBytes(m_installTree / "Data/map/a.map"), "the map's bytes");
  EXPECT_EQ(ReadFileBytes(m_installTree / "Data/map/a.mai"), "mai");
  EXPECT_TRUE(m_manager->IsEntryLocal(directory));
  EXPECT_TRUE(PartFiles(m_installTree.Path()).empty());
  // Kept for a start while the server is down.
  EXPECT_EQ(ReadFileBytes(m_installTree / "IIPS/index.txt"),
            ReadFileBytes(m_served / "index.txt"));
}

TEST_F(DownloadComponentTest, FailedDownloadsFinishWithTheirResultAndLeaveTheFileAsItWas) {
  struct Case {
    const char* name;
    const char* served;  // null: the server has no such file
    const char* before;  // null: not in the install tree before
    std::int32_t result;
  };
  // The index below promises 10 bytes for short.bin, which has 5, and 5 bytes for long.bin, which
  // has 20. The third file is listed but not served. The old copy of long.bin has 3 bytes, so it
  // does not count as local either.
  const std::vector<Case> cases = {
      {"Data/short.bin", "12345", nullptr, download_result::SizeMismatch},
      {"Data/long.bin", "twenty bytes long...", "old", download_result::SizeMismatch},
      {"Data/missing.bin", nullptr, nullptr, download_result::HttpError},
  };
  m_served.Write("index.txt", "Data/short.bin\t10\nData/long.bin\t5\nData/missing.bin\t3\n");
  for (const auto& c : cases) {
    if (c.served != nullptr) m_served.Write(c.name, c.served);
    if (c.before != nullptr) m_installTree.Write(c.name, c.before);
  }
  // With --no-index the server keeps the index written above, whose sizes disagree with the files
  // on purpose.
  const ResourceServer server(m_served.Path(), {"--no-index"});
  ASSERT_FALSE(server.Address().empty()) << server.Output();
  Connect(server.Address());

  for (const auto& c : cases) {
    const std::int32_t entry = m_manager->FindEntry(c.name);
    ASSERT_GE(entry, 0) << c.name;
    ASSERT_EQ(m_manager->StartDownload(entry, m_window, 0, -1, 0), entry) << c.name;
    // The count is taken after the start, which is sound because a message can only be counted
    // while WaitForFinished dispatches. One download runs at a time, so the newest id must be this
    // entry's.
    ASSERT_TRUE(WaitForFinished(g_finished.size() + 1)) << c.name;
    EXPECT_EQ(g_finished.back(), entry) << c.name;
    const DownloadEntryInfo info = Info(entry);
    EXPECT_EQ(info.state, download_state::Finished) << c.name;
    EXPECT_EQ(info.result, c.result) << c.name;
    EXPECT_FALSE(m_manager->IsEntryLocal(entry)) << c.name;
    if (c.before != nullptr) {
      EXPECT_EQ(ReadFileBytes(m_installTree / c.name), c.before) << c.name;
    } else {
      EXPECT_FALSE(m_installTree.Exists(c.name)) << c.name;
    }
  }
  EXPECT_TRUE(PartFiles(m_installTree.Path()).empty());
}

TEST_F(DownloadComponentTest, EntriesOutsideTheDataTreeAreRefused) {
  // The first five lines each leave the Data tree in another way: through the parent directory, a
  // file beside Data, another folder, a rooted path and a drive. Only the sixth may become an
  // entry.
  m_served.Write("index.txt",
                 "../outside.txt\t2\nConfig.ini\t2\nIIPS/iips.dll\t2\n/tmp/rooted.txt\t2\n"
                 "C:\\drive.txt\t2\nData/ok.txt\t2\n");
  // The server really has these two files with the listed size, so a download would succeed if the
  // name were not refused.
  m_served.Write("Config.ini", "ab");
  m_served.Write("IIPS/iips.dll", "ab");
  m_served.Write("Data/ok.txt", "ok");
  const ResourceServer server(m_served.Path(), {"--no-index"});
  ASSERT_FALSE(server.Address().empty()) << server.Output();
  Connect(server.Address());

  for (const char* name : {"..\\outside.txt", "Config.ini", "IIPS\\iips.dll", "/tmp/rooted.txt",
                           "C:\\drive.txt"}) {
    EXPECT_EQ(m_manager->FindEntry(name), -1) << name;
  }
  // A full path finds an entry only inside the install tree.
  EXPECT_EQ(m_manager->FindEntry((m_served.PathText() + "/Data/ok.txt").c_str()), -1);
  // Starting by number must fail too: the refused lines still use up the ids 0 to 4, which is why
  // Data/ok.txt on the sixth line gets 5.
  for (std::int32_t line = 0; line < 5; ++line) {
    EXPECT_EQ(m_manager->StartDownload(line, m_window, 0, -1, 0), -1) << line;
    EXPECT_FALSE(m_manager->IsEntryLocal(line)) << line;
  }

  const std::int32_t ok = m_manager->FindEntry("data\\ok.txt");
  EXPECT_EQ(ok, 5);
  ASSERT_EQ(m_manager->StartDownload(ok, m_window, 0, -1, 0), ok);
  ASSERT_TRUE(WaitForFinished(1));
  EXPECT_EQ(Info(ok).result, download_result::Ok);
  EXPECT_FALSE(m_installTree.Exists("Config.ini"));
  EXPECT_FALSE(m_installTree.Exists("IIPS/iips.dll"));
}

TEST_F(DownloadComponentTest, ServerDownFailsCleanlyAndTheKeptIndexStillNamesEntries) {
  std::string goneAddress;
  {
    // Runs just long enough to learn an address. At the end of the block the server is gone, and
    // connections to that address fail.
    const ResourceServer gone(m_served.Path());
    goneAddress = gone.Address();
  }
  ASSERT_FALSE(goneAddress.empty());

  // Nothing known yet: no entries, no downloads.
  Connect(goneAddress);
  EXPECT_EQ(m_manager->FindEntry("Data\\ok.txt"), -1);
  EXPECT_EQ(m_manager->StartDownload(0, m_window, 0, -1, 0), -1);

  // With the index of an earlier run the download is tried, and fails.
  m_installTree.Write("IIPS/index.txt", "Data/ok.txt\t2\n");
  // Giving the address again makes the manager load its index anew. The server is still down, so
  // it uses the kept file, whose only line becomes entry 0.
  Connect(goneAddress);
  const std::int32_t ok = m_manager->FindEntry("Data\\ok.txt");
  ASSERT_EQ(ok, 0);
  EXPECT_TRUE(m_manager->IsEntryWanted(ok));
  // No window given: the owner window hears of it.
  ASSERT_EQ(m_manager->StartDownload(ok, nullptr, 0, -1, 0), ok);
  ASSERT_TRUE(WaitForFinished(1));
  EXPECT_EQ(g_finished.front(), ok);
  const DownloadEntryInfo info = Info(ok);
  EXPECT_EQ(info.state, download_state::Finished);
  EXPECT_EQ(info.result, download_result::NetworkError);
  EXPECT_FALSE(m_installTree.Exists("Data/ok.txt"));
  EXPECT_TRUE(PartFiles(m_installTree.Path()).empty());

  // The host's wait asks again; the entry is queued anew and fails again.
  ASSERT_EQ(m_manager->StartDownload(ok, m_window, 0, -1, 0), ok);
  // The count includes the first failure, so 2 means that one more message has arrived.
  ASSERT_TRUE(WaitForFinished(2));
  EXPECT_EQ(Info(ok).result, download_result::NetworkError);
}

TEST_F(DownloadComponentTest, QueuedEntriesGoHighestPriorityFirst) {
  // Four downloads at a time: four slow ones first hold every place while the rest queue.
  const std::vector<std::string> names = {"busy0", "busy1", "busy2", "busy3", "low0", "low1",
                                          "low2",  "low3",  "high0", "high1", "high2", "high3"};
  for (const auto& name : names) m_served.Write("Data/" + name + ".bin", name);
  // The delay keeps the first four downloads in their places while the other eight are queued.
  const ResourceServer server(m_served.Path(), {"--delay-ms", "300"});
  ASSERT_FALSE(server.Address().empty()) << server.Output();
  Connect(server.Address());
  std::map<std::string, std::int32_t> ids;
  for (const auto& name : names) {
    ids[name] = m_manager->FindEntry(("Data/" + name + ".bin").c_str());
    ASSERT_GE(ids[name], 0) << name;
  }
  // An ASSERT in a lambda leaves only the lambda, so a failed start is reported but the test goes
  // on.
  const auto start = [&](const char* name, std::int32_t priority) {
    ASSERT_EQ(m_manager->StartDownload(ids[name], m_window, priority, -1, 0), ids[name]);
  };
  for (const char* name : {"busy0", "busy1", "busy2", "busy3"}) start(name, 0);
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  // Four part files show that all four places are taken. If the rest were started earlier, one of
  // them could slip into a free place and spoil the batches.
  while (PartFiles(m_installTree.Path()).size() < 4 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  for (const char* name : {"low0", "low1", "low2", "low3"}) start(name, 0);
  for (const char* name : {"high0", "high1", "high2", "high3"}) start(name, 5);
  // Asked again with a higher priority, a queued entry moves up; a lower one changes nothing.
  start("low0", 9);
  // high3 stays at 5, not 1. The queue is then low0 with 9, high0 to high3 with 5, and low1 to
  // low3 with 0.
  start("high3", 1);
  ASSERT_TRUE(WaitForFinished(names.size()));

  // Takes four finished ids as a set, because downloads that run side by side may end in any
  // order. Only the batch an entry belongs to is checked.
  const auto batch = [&](std::size_t first) {
    std::set<std::int32_t> finished(g_finished.begin() + static_cast<std::ptrdiff_t>(first),
                                    g_finished.begin() + static_cast<std::ptrdiff_t>(first + 4));
    return finished;
  };
  const auto idsOf = [&](std::initializer_list<const char*> batchNames) {
    std::set<std::int32_t> set;
    for (const char* name : batchNames) set.insert(ids[name]);
    return set;
  };
  EXPECT_EQ(batch(0), idsOf({"busy0", "busy1", "busy2", "busy3"}));
  // low0 leads with 9, and the three places left go to the high entries asked for first. high3 has
  // the same priority but came last, so it falls into the next batch.
  EXPECT_EQ(batch(4), idsOf({"low0", "high0", "high1", "high2"}));
  EXPECT_EQ(batch(8), idsOf({"high3", "low1", "low2", "low3"}));
}

TEST_F(DownloadComponentTest, ReleaseStopsDownloadsUnderWayAndPostsNothingMore) {
  std::vector<std::string> names;
  // Eight entries for four places, so Release meets downloads under way as well as queued ones.
  for (int i = 0; i < 8; ++i) {
    names.push_back("Data/slow/file" + std::to_string(i) + ".bin");
    m_served.Write(names.back(), "slow");
  }
  // Every answer waits far longer than the test does.
  const ResourceServer server(m_served.Path(), {"--delay-ms", "600000"});
  ASSERT_FALSE(server.Address().empty()) << server.Output();
  Connect(server.Address());
  for (const auto& name : names) {
    const std::int32_t entry = m_manager->FindEntry(name.c_str());
    ASSERT_GE(entry, 0) << name;
    ASSERT_EQ(m_manager->StartDownload(entry, m_window, 0, -1, 0), entry);
    // A queued entry reports Downloading as well: the last four do so without having a place yet.
    EXPECT_EQ(Info(entry).state, download_state::Downloading);
  }
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  // Waits for a first part file, so that Release has a begun download to stop and a file to
  // remove.
  while (PartFiles(m_installTree.Path()).empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_FALSE(PartFiles(m_installTree.Path()).empty());

  // The checks follow without any wait, so the downloads must have ended and their part files be
  // gone when Release returns.
  m_manager->Release();
  // The manager can still be called after Release, until m_release takes it back, but it has let
  // go of its window.
  EXPECT_EQ(m_manager->GetOwnerWindow(), nullptr);
  EXPECT_TRUE(PartFiles(m_installTree.Path()).empty());
  // Delivers whatever was posted before or during Release; the list staying empty shows that
  // stopped downloads send no message.
  DispatchWaiting();
  EXPECT_TRUE(g_finished.empty());
  // After Release a start is refused, whatever id FindEntry gives.
  EXPECT_EQ(m_manager->StartDownload(m_manager->FindEntry(names[0].c_str()), m_window, 0, -1, 0),
            -1);
  m_release(m_manager);
  // TearDown would otherwise release the manager again.
  m_manager = nullptr;
  for (const auto& name : names) EXPECT_FALSE(m_installTree.Exists(name)) << name;
}

TEST_F(DownloadComponentTest, AnEntryGivenALocalPathIsKeptThere) {
  m_served.Write("Data/multimedia/intro.ogg", "music");
  const ResourceServer server(m_served.Path());
  ASSERT_FALSE(server.Address().empty()) << server.Output();
  Connect(server.Address());
  const TestDirectory elsewhere;

  const std::int32_t multimedia = m_manager->FindEntry("data\\multimedia\\");
  ASSERT_GE(multimedia, 0);
  ASSERT_TRUE(m_manager->IsEntryWanted(multimedia));
  // Held in a variable so that the characters stay alive during the call. The cast is needed where
  // u8string yields char8_t text, which does not convert to const char*.
  const auto utf8 = elsewhere.Path().u8string();
  // The path is set on the directory's entry and applies to the files below it. The full entry
  // name is kept under the new root, so the file lands in Data/multimedia/intro.ogg there.
  m_manager->SetEntryLocalPath(multimedia, reinterpret_cast<const char*>(utf8.c_str()), 1);

  const std::int32_t intro = m_manager->FindEntry("data\\multimedia\\intro.ogg");
  ASSERT_EQ(m_manager->StartDownload(intro, m_window, 0, -1, 0), intro);
  ASSERT_TRUE(WaitForFinished(1));
  EXPECT_EQ(Info(intro).result, download_result::Ok);
  EXPECT_EQ(ReadFileBytes(elsewhere / "Data/multimedia/intro.ogg"), "music");
  EXPECT_FALSE(m_installTree.Exists("Data/multimedia/intro.ogg"));
  // The check follows the new path: the install tree has no copy, yet the directory counts as
  // local and is no longer wanted.
  EXPECT_TRUE(m_manager->IsEntryLocal(multimedia));
  EXPECT_FALSE(m_manager->IsEntryWanted(multimedia));
}

}  // namespace
}  // namespace velmora::test
