// The map loader over the FileSystem.dll and MapView.dll stand-ins: the view rectangle, map
// changes, unloading, leaving the game, the micro client's waits and the preparation of an
// announced map's files.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "diag/TraceLine.h"
#include "interfaces/TeamClient.h"
#include "login/LoginInfo.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "tests/support/TestDirectory.h"
#include "tests/world/WorldTestSupport.h"
#include "world/DataArchive.h"

namespace world_test {
namespace {

// Other ids, such as 99, are unknown to the configuration unless a test adds them.
constexpr int kMapId = 7;
constexpr const char* kMapName = "Meadow";

// A map of 40 x 30 cells of 32 pixels, every cell walkable.
std::string MapFile() {
  // The header gives 40 columns, 30 rows and the cell size, so the map measures 1280 x 960 pixels.
  // The rows that follow must match these counts.
  std::string text = "VelmoraMap 1 40 30 32 32\n";
  for (int row = 0; row < 30; ++row) text += std::string(40, '1') + "\n";
  return text;
}

std::string MaiFile() {
  std::string text = "VelmoraMai 1 40 30\n";
  for (int row = 0; row < 30; ++row) text += std::string(40, '.') + "\n";
  return text;
}

// Setting `connected` to 0 plays a link whose connection object exists but is down.
class FakeConnection final : public INetConnection {
 public:
  int IsConnected() override { return connected; }
  int connected = 1;
};

class FakeNetworkLink final : public INetworkLink {
 public:
  int Send(const void* buffer, std::uint32_t length) override {
    // Copied with its length, because the messages contain zero bytes.
    sent.emplace_back(static_cast<const char*>(buffer), length);
    return 1;
  }
  INetConnection* GetConnection() override { return &connection; }
  int GetLinkState() override { return link_state::InGame; }
  int DeliverReceived(IController*) override { return 0; }

  FakeConnection connection;
  std::vector<std::string> sent;
};

// Tests keep it on their stack, so Release must not delete it; it only counts the leave notices.
class FakeTeam final : public ITeamClient {
 public:
  void Release() override {}
  void NotifyLeave() override { ++leaves; }
  int leaves = 0;
};

// A working directory with the map's files and the two stand-in libraries the map loader
// loads by name.
class MapLoaderTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    for (const char* library : {"FileSystem.dll", "MapView.dll"}) {
      std::filesystem::copy_file(std::filesystem::path(VELMORA_BIN_DIR) / library,
                                 m_directory / library);
    }
    m_directory.Write("Data/map/meadow.map", MapFile());
    m_directory.Write("Data/map/meadow.mai", MaiFile());
    m_directory.Write("Data/res/grd/world.bmp", "world map");
    char current[260] = {};
    plat::GetCurrentDir(sizeof current, current);
    std::snprintf(g.m_szWorkDir, sizeof g.m_szWorkDir, "%s", current);
    // The second argument is the name shown in traces, the third the stem of the .map and .mai
    // files.
    m_config.AddMap(kMapId, kMapName, "meadow");
    g.m_pConfigManager = &m_config;
    // Client type 1 gives a game area of 800 x 600, which the expected view rectangles build on.
    g.m_nClientType = 1;
    Install(g_MapLoader.GetControllerHolder(), static_cast<IController*>(&m_controller));
  }

  void TearDown() override {
    // The leaving mark, if a test left one, goes with the first unload.
    g_MapLoader.UnloadMap();
    g_MapLoader.UnloadMap();
    // g_LoginInfo is global and outlives the test, so the micro mode has to be switched off again.
    SetMicro(false);
    g.m_nClientType = 1;
    g.m_szWorkDir[0] = '\0';
    WorldFixture::TearDown();
  }

  // Switches the mode by way of the configuration: the file is written first and CheckCommandLine
  // then reads it again. The assertion makes sure that the new value has arrived.
  void SetMicro(bool micro) {
    m_directory.Write("config.ini", micro ? "[Option]\nIsMicro=1\n" : "[Option]\nIsMicro=0\n");
    g_LoginInfo.CheckCommandLine("");
    ASSERT_EQ(g_LoginInfo.IsMicro(), micro ? 1 : 0);
  }

  plat::Rect ViewRect() const {
    // Without a view the result is a rectangle that no test expects, so a comparison fails instead
    // of following a null pointer.
    return g.m_pMapView != nullptr ? g.m_pMapView->GetViewRect() : plat::Rect{-1, -1, -1, -1};
  }

  // The quit messages waiting in the main thread's queue, taken out with everything else.
  int TakeQuitMessages() {
    // Tests also call this before the action they check, so that a quit left over from earlier is
    // not counted.
    int quits = 0;
    plat::Message message;
    while (plat::PeekWindowMessage(message, plat::kPeekRemove)) {
      if (message.id == plat::msg::Quit) ++quits;
    }
    return quits;
  }

  velmora::test::TestDirectory m_directory{/*enter=*/true};
  FakeConfigManager m_config;
  FakeController m_controller;
};

TEST_F(MapLoaderTest, TheViewIsTheGameAreaAroundThePointMovedOntoTheMap) {
  struct Case {
    int clientType;
    int x;
    int y;
    plat::Rect expected;
  };
  // Type 1 sees 800 x 600, types 2 and 3 see 1024 x 768, with the point in the middle. For (600,
  // 500) that is 600 - 512 = 88 and 500 - 384 = 116. For (100, 50) the left and top would be -300
  // and -250, so the view is moved to 0 with its size kept. The point (2000, 2000) shows that the
  // right and bottom are not held to the map's 1280 x 960.
  for (const Case& c : {Case{1, 100, 50, {0, 0, 800, 600}},
                        Case{2, 100, 50, {0, 0, 1024, 768}},
                        Case{1, 2000, 2000, {1600, 1700, 2400, 2300}},
                        Case{3, 600, 500, {88, 116, 1112, 884}}}) {
    g.m_nClientType = c.clientType;
    ASSERT_EQ(g_MapLoader.LoadMap(kMapId, c.x, c.y), 1);
    const plat::Rect view = ViewRect();
    EXPECT_EQ(view.left, c.expected.left) << c.x << "," << c.y;
    EXPECT_EQ(view.top, c.expected.top) << c.x << "," << c.y;
    EXPECT_EQ(view.right, c.expected.right) << c.x << "," << c.y;
    EXPECT_EQ(view.bottom, c.expected.bottom) << c.x << "," << c.y;
  }
  EXPECT_EQ(g_MapLoader.GetMapID(), kMapId);
  EXPECT_EQ(g.m_World.GetMapID(), kMapId);
  ASSERT_NE(g.m_pMapView, nullptr);
  // The user-interface root belongs to the view, so the two have to change together.
  EXPECT_EQ(g.m_pUIRoot, g.m_pMapView->GetUserInterfaceRoot());
}

TEST_F(MapLoaderTest, AViewBeyondThe32BitRangeIsRefused) {
  g.m_nClientType = 1;
  struct Case {
    std::int32_t x;
    std::int32_t y;
    std::optional<plat::Rect> expected;
  };
  // Half a width is 400, so x = INT32_MAX - 400 puts the right edge exactly on INT32_MAX, and one
  // pixel more has no valid rectangle. At the other end INT32_MIN is no error: the view is simply
  // moved to 0.
  for (const Case& c :
       {Case{INT32_MAX - 400, 0, plat::Rect{INT32_MAX - 800, 0, INT32_MAX, 600}},
        Case{INT32_MAX - 399, 0, std::nullopt}, Case{0, INT32_MAX, std::nullopt},
        Case{INT32_MIN, INT32_MIN, plat::Rect{0, 0, 800, 600}}}) {
    const std::optional<plat::Rect> view = CMapLoader::ViewRectAround(c.x, c.y);
    ASSERT_EQ(view.has_value(), c.expected.has_value()) << c.x << "," << c.y;
    if (!view) continue;
    EXPECT_EQ(view->left, c.expected->left) << c.x << "," << c.y;
    EXPECT_EQ(view->top, c.expected->top) << c.x << "," << c.y;
    EXPECT_EQ(view->right, c.expected->right) << c.x << "," << c.y;
    EXPECT_EQ(view->bottom, c.expected->bottom) << c.x << "," << c.y;
  }
}

TEST_F(MapLoaderTest, AChangeToAPointOutOfRangeIsRefusedAndTheMapStays) {
  ASSERT_EQ(g_MapLoader.LoadMap(kMapId, 100, 100), 1);
  IMapView* const before = g.m_pMapView;
  AddThing(1, 0);
  // The successful load may have traced lines of its own, so only those after this point count.
  const std::size_t linesBefore = NewTraceLines().size();
  CChangeMapDataReceiver receiver;
  const std::string body = U32(1) + U32(kMapId) + U32(INT32_MAX) + U32(480);
  EXPECT_EQ(receiver.OnReceived(body.data(), static_cast<std::uint32_t>(body.size())), 0);

  // The point is checked before the old map is touched, so its things and its view survive. A load
  // that fails later does not leave them in place.
  EXPECT_TRUE(releases.empty());
  EXPECT_EQ(g.m_pMapView, before);
  const std::vector<TraceEntry> lines = NewTraceLines();
  ASSERT_EQ(lines.size(), linesBefore + 1);
  EXPECT_NE(lines.back().text.find("x = 2147483647, y = 480 out of range"), std::string::npos)
      << lines.back().text;
}

TEST_F(MapLoaderTest, AMapChangeDropsTheOldThingsAndTracesTheLoadTime) {
  AddThing(1, 0);
  CChangeMapDataReceiver receiver;
  const std::string body = U32(1) + U32(kMapId) + U32(640) + U32(480);
  EXPECT_EQ(receiver.OnReceived(body.data(), static_cast<std::uint32_t>(body.size())), 1);

  EXPECT_EQ(releases, std::vector<std::uint64_t>{1});
  EXPECT_NE(g.m_pMapView, nullptr);
  // The world pointer is set after a successful change; after a failed one it is null.
  EXPECT_EQ(g.m_pWorld, &g.m_World);
  const std::vector<TraceEntry> lines = NewTraceLines();
  ASSERT_EQ(lines.size(), 1u);
  // rfind from position 0 tests for a beginning. The text says how long loading the map took, and
  // the number after it differs from run to run.
  EXPECT_EQ(lines[0].text.rfind("载入地图耗时 ", 0), 0u) << lines[0].text;
  EXPECT_EQ(lines[0].colour, kTraceColorOrdinary);
}

TEST_F(MapLoaderTest, AMapTheViewCannotReadFailsWithTheErrorTrace) {
  // The file exists but lacks the expected header, and its .mai is good, so the failure comes from
  // reading the map and not from opening it.
  m_directory.Write("Data/map/broken.map", "not a map\n");
  m_directory.Write("Data/map/broken.mai", MaiFile());
  m_config.AddMap(8, "Broken", "broken");
  // Loads a good map first so that there is an old view to lose.
  ASSERT_EQ(g_MapLoader.LoadMap(kMapId, 0, 0), 1);

  EXPECT_EQ(g_MapLoader.LoadMap(8, 0, 0), 0);
  EXPECT_EQ(g.m_pMapView, nullptr) << "the old view is gone";
  EXPECT_EQ(g.m_pUIRoot, nullptr);
  // The id changes only with a successful load, so it still names the previous map although that
  // map's view is gone.
  EXPECT_EQ(g_MapLoader.GetMapID(), kMapId);
  bool traced = false;
  // Searched for among all lines, since the good load before it may have traced as well.
  for (const TraceEntry& line : NewTraceLines()) {
    if (line.text == "Load Map (MAP ID = 8[Broken])FAILED!") {
      traced = true;
      EXPECT_EQ(line.colour, kTraceColorError);
    }
  }
  EXPECT_TRUE(traced);

  // Unknown maps and a missing configuration fail before anything is opened.
  EXPECT_EQ(g_MapLoader.LoadMap(99, 0, 0), 0);
  g.m_pConfigManager = nullptr;
  EXPECT_EQ(g_MapLoader.LoadMap(kMapId, 0, 0), 0);
}

TEST_F(MapLoaderTest, UnloadingReleasesTheThingsTheControllerAndTheView) {
  ASSERT_EQ(g_MapLoader.LoadMap(kMapId, 0, 0), 1);
  AddThing(1, 0);
  g_MapLoader.UnloadMap();
  EXPECT_EQ(releases, std::vector<std::uint64_t>{1});
  EXPECT_EQ(g.m_pWorld, nullptr);
  // The controller is released exactly once and gets no other call.
  EXPECT_EQ(m_controller.calls, std::vector<std::string>{"Release"});
  EXPECT_EQ(g.GetController(), nullptr);
  EXPECT_EQ(g.m_pMapView, nullptr);
  EXPECT_EQ(g.m_pUIRoot, nullptr);
}

TEST_F(MapLoaderTest, LeavingSendsMessage4138QuitsAndLeavesTheThingsToTheirModules) {
  FakeNetworkLink link;
  FakeTeam team;
  g.m_pNetLink = &link;
  Install(g_TeamHelper, static_cast<ITeamClient*>(&team));
  TakeQuitMessages();

  g_MapLoader.LeaveGame();
  EXPECT_EQ(team.leaves, 1);
  ASSERT_EQ(link.sent.size(), 1u);
  // Main type 5, sub type 5 and id 4138 = 0x102A, each as two bytes with the low one first. The
  // length 6 is given because the literal contains zeros.
  EXPECT_EQ(link.sent[0], std::string("\x05\x00\x05\x00\x2A\x10", 6));
  EXPECT_EQ(m_controller.calls,
            (std::vector<std::string>{"SetMapChanging 0", "SetPumpingMessages 1"}));
  // The ten-second pause goes through the environment, which notes it.
  EXPECT_EQ(environment.sleeps, std::vector<std::uint32_t>{10000});
  EXPECT_GE(TakeQuitMessages(), 1);

  // The next unload only marks the things as not owned; the one after forgets them.
  FakeThing* thing = AddThing(1, 0);
  g_MapLoader.UnloadMap();
  // The first unload after leaving stops at the mark: table, world pointer and controller are as
  // before.
  EXPECT_EQ(g.m_World.GetThingTable()->Find(1, 0), thing);
  EXPECT_EQ(g.m_pWorld, &g.m_World);
  EXPECT_NE(g.GetController(), nullptr);
  g_MapLoader.UnloadMap();
  // The second unload empties the table without a release, so the thing is still alive and the
  // test releases it below.
  EXPECT_TRUE(releases.empty());
  EXPECT_TRUE(g.m_World.GetThingTable()->ListAll().empty());
  EXPECT_EQ(g.m_pWorld, nullptr);
  thing->Release();

  // Without a connection nothing is sent, and the game still quits.
  link.connection.connected = 0;
  // Sets the leaving mark again, which the first of the two unloads in TearDown uses up.
  g_MapLoader.LeaveGame();
  // Still the message of the first leave.
  EXPECT_EQ(link.sent.size(), 1u);
  EXPECT_GE(TakeQuitMessages(), 1);
}

TEST_F(MapLoaderTest, OutsideTheMicroClientAnAnnouncementIsAnsweredAtOnce) {
  EXPECT_EQ(g_MapLoader.PrepareMapFiles(11, kMapId, 33, 44), 1);
  // The arguments are passed on in the same order, and the answer follows the pending change.
  EXPECT_EQ(loader.calls,
            (std::vector<std::string>{"SetPendingMapChange 11 7 33 44", "SendMapReady"}));

  // Without a loader there is nobody to send the answer, so the preparation fails.
  environment.loader = nullptr;
  EXPECT_EQ(g_MapLoader.PrepareMapFiles(11, kMapId, 33, 44), 0);
}

TEST_F(MapLoaderTest, TheMicroClientRequestsMissingMapFilesAndAnswersOnlyWhenNoneIsMissing) {
  SetMicro(true);
  // Every file there: the answer goes out at once, for an unknown map too.
  EXPECT_EQ(g_MapLoader.PrepareMapFiles(11, kMapId, 33, 44), 1);
  EXPECT_EQ(g_MapLoader.PrepareMapFiles(12, 99, 0, 0), 1);
  EXPECT_EQ(loader.calls,
            (std::vector<std::string>{"SetPendingMapChange 11 7 33 44", "SendMapReady",
                                      "SetPendingMapChange 12 99 0 0", "SendMapReady"}));

  // The change comes first, so that only the files awaited after it count for it.
  loader.calls.clear();
  std::filesystem::remove(m_directory / "Data/map/meadow.map");
  std::filesystem::remove(m_directory / "Data/map/meadow.mai");
  EXPECT_EQ(g_MapLoader.PrepareMapFiles(11, kMapId, 33, 44), 1);
  // No "SendMapReady" here: the answer is held back while a file is awaited.
  EXPECT_EQ(loader.calls,
            (std::vector<std::string>{"SetPendingMapChange 11 7 33 44",
                                      "AwaitMapFile -1 meadow.map",
                                      "AwaitMapFile -1 meadow.mai"}));
}

// The answer waits for the files; 30 s after the announcement the game is left if they have
// not all come, as when a file does not come while the map loads.
TEST_F(MapLoaderTest, AnAnnouncedChangeWhoseFilesDoNotArriveEndsTheGameAfterThirtySeconds) {
  SetMicro(true);
  FakeTimerAxis timerAxis;
  // The deadline of an announced change runs on this axis, so it must be installed before
  // PrepareMapFiles.
  Install(g.m_TimerAxisHelper, static_cast<ITimerAxis*>(&timerAxis));
  FakeNetworkLink link;
  g.m_pNetLink = &link;
  std::filesystem::remove(m_directory / "Data/map/meadow.mai");
  TakeQuitMessages();

  ASSERT_EQ(g_MapLoader.PrepareMapFiles(11, kMapId, 33, 44), 1);
  ASSERT_EQ(timerAxis.timers.size(), 1u);
  // Kept because the entry disappears once it has fired. Later waits use the same id, and the test
  // fires it again at the end.
  const std::uint32_t deadline = timerAxis.timers.begin()->first;
  EXPECT_EQ(timerAxis.timers.begin()->second.intervalMs, 30000u);

  // The files came meanwhile: the time-out changes nothing and is over.
  timerAxis.Fire(deadline);
  // The time-out asks the loader, not the disk: the .mai is still absent here, but the loader
  // counts nothing as missing, so the game goes on.
  EXPECT_EQ(loader.Count("CheckMapFiles"), 1);
  EXPECT_TRUE(timerAxis.timers.empty());
  EXPECT_TRUE(link.sent.empty());
  EXPECT_TRUE(environment.sleeps.empty());

  // A later announcement that needs nothing ends an earlier wait.
  ASSERT_EQ(g_MapLoader.PrepareMapFiles(12, kMapId, 33, 44), 1);
  ASSERT_EQ(timerAxis.timers.size(), 1u);
  std::filesystem::remove(m_directory / "Data/map/meadow.map");
  m_directory.Write("Data/map/meadow.mai", MaiFile());
  m_directory.Write("Data/map/meadow.map", MapFile());
  // With both files back nothing has to be awaited, so the timer of announcement 12 is removed and
  // the answer goes out at once.
  ASSERT_EQ(g_MapLoader.PrepareMapFiles(13, kMapId, 33, 44), 1);
  EXPECT_TRUE(timerAxis.timers.empty());

  // A file still missing: the game is left with message 4138, the pause and the quit.
  std::filesystem::remove(m_directory / "Data/map/meadow.mai");
  ASSERT_EQ(g_MapLoader.PrepareMapFiles(14, kMapId, 33, 44), 1);
  // Makes the loader's check report one file as missing, so that this time the deadline ends the
  // game.
  loader.missing = 1;
  timerAxis.Fire(deadline);
  ASSERT_EQ(link.sent.size(), 1u);
  EXPECT_EQ(link.sent[0], std::string("\x05\x00\x05\x00\x2A\x10", 6));
  EXPECT_EQ(environment.sleeps, std::vector<std::uint32_t>{10000});
  EXPECT_GE(TakeQuitMessages(), 1);
  EXPECT_EQ(loader.Count("SendMapReady"), 1);  // only for the announcement that needed nothing
}

TEST_F(MapLoaderTest, TheMicroClientLoadsPresentFilesWithoutWaiting) {
  SetMicro(true);
  EXPECT_EQ(g_MapLoader.LoadMap(kMapId, 100, 50), 1);
  EXPECT_TRUE(environment.sleeps.empty());
  // Files that are present are loaded without asking the loader for anything.
  EXPECT_TRUE(loader.calls.empty());

  // Both files are still there, so the failure shows that the loader is required before any file
  // is looked at.
  environment.loader = nullptr;
  EXPECT_EQ(g_MapLoader.LoadMap(kMapId, 100, 50), 0) << "a micro client needs its loader";
}

TEST_F(MapLoaderTest, AMicroClientFileThatNeverArrivesEndsTheGameAfterThirtySeconds) {
  SetMicro(true);
  std::filesystem::remove(m_directory / "Data/map/meadow.mai");
  TakeQuitMessages();
  // The wait is measured on the environment's clock, so the span is taken from here.
  const std::uint32_t start = environment.now;

  EXPECT_EQ(g_MapLoader.LoadMap(kMapId, 100, 50), 0);
  // Asked again each second until more than 30 s had passed, then the 10 s pause of leaving.
  ASSERT_FALSE(environment.sleeps.empty());
  EXPECT_EQ(environment.sleeps.back(), 10000u);
  // More than 30 s of waiting plus the 10 s pause, both as the environment counts them.
  EXPECT_GT(environment.now - start, 30000u + 10000u);
  // The limit must be exceeded, which happens at second 31: one request at the start and one for
  // each second make 1 + 31 = 32.
  EXPECT_EQ(loader.Count("RequestFile -1 0"), 32);
  EXPECT_GE(TakeQuitMessages(), 1);
  // The load gives up while waiting, so no view has been made.
  EXPECT_EQ(g.m_pMapView, nullptr);
}

}  // namespace
}  // namespace world_test
