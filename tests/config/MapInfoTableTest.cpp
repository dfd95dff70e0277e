// The map information table loaded through the stand-in script component, and the sample
// maps: their records and their map files as the map view reads them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/ConfigManager.h"
#include "config/MapInfoTable.h"
#include "interfaces/FileSystem.h"
#include "interfaces/MapView.h"
#include "tests/config/ItemTablesTestSupport.h"
#include "tests/support/ModuleLibrary.h"

namespace velmora::test {
namespace {

// The tests write the file under this path with forward slashes; the failure line and the direct
// OnScriptLoad call name it with backslashes.
constexpr const char* kMapInfoFile = "Data/Scp/mapinfor.res";

// A tree file with the map elements under top node 1.
std::string MapInfoFile(const std::string& maps) {
  return "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<mapinfor><about text=\"地图\"/><maps>" +
         maps + "</maps></mapinfor>\r\n";
}

// Turns a list field into a vector so that one comparison covers the whole list. The count must
// not exceed the field's own length.
std::vector<int> Ints(const std::int32_t* values, int count) {
  return std::vector<int>(values, values + count);
}

class MapInfoTableTest : public ItemTablesScriptTest {
 protected:
  // Each test gets its own empty table, since gtest builds a new fixture object for every test.
  CConfigMapInfo maps_;
};

TEST_F(MapInfoTableTest, ReadsEveryKeyOfAMap) {
  const std::string longName(300, 'x');
  // The values differ from the defaults where a default is not 0 (applyserver, open and usedynamic
  // 0 instead of 1, minimaprate 35 instead of 20), so a key that was skipped would show.
  Write(kMapInfoFile,
            MapInfoFile("<map applyserver=\"0\" open=\"0\" mapid=\"7\" mapname=\"" + longName +
                        "\" mapfile=\"a.map\" maifile=\"a.mai\" minimapfile=\"a_mini.bmp\" "
                        "worldmapfile=\"world.bmp\" usedynamic=\"0\" minimaprate=\"35\" "
                        "staticrelivepoint=\"1,2,3,4\" dynamicrelivepoint=\"4,5,6\" "
                        "redstaticrelivepoint=\"7,8\" reddynamicrelivepoint=\"10,11,12\" "
                        "monstercreater=\"m.res\" chunnelcreater=\"c.res\" boxcreater=\"b.res\" "
                        "backgroundmusic=\"9\" mapsizetile=\"64,48\" landfallpoint=\"5\"/>"));
  ASSERT_EQ(maps_.Create(), 1);
  EXPECT_TRUE(trace_.lines.empty());
  ASSERT_EQ(maps_.GetMapInfoCount(), 1);
  const MapInfoRecord* map = maps_.FindMapInfo(7);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->applyserver, 0);
  EXPECT_EQ(map->open, 0);
  // Of the 300 letters the field keeps the first 259 and still ends with a terminator.
  EXPECT_EQ(std::string(map->mapname), longName.substr(0, 259));
  EXPECT_STREQ(map->mapfile, "a.map");
  EXPECT_STREQ(map->maifile, "a.mai");
  EXPECT_STREQ(map->minimapfile, "a_mini.bmp");
  EXPECT_STREQ(map->worldmapfile, "world.bmp");
  EXPECT_EQ(map->usedynamic, 0);
  EXPECT_EQ(map->minimaprate, 35);
  // A list gives at most the field's count; what it lacks stays 0.
  EXPECT_EQ(Ints(map->staticrelivepoint, 3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Ints(map->dynamicrelivepoint, 3), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(Ints(map->redstaticrelivepoint, 3), (std::vector<int>{7, 8, 0}));
  EXPECT_EQ(Ints(map->reddynamicrelivepoint, 3), (std::vector<int>{10, 11, 12}));
  EXPECT_STREQ(map->monstercreater, "m.res");
  EXPECT_STREQ(map->chunnelcreater, "c.res");
  EXPECT_STREQ(map->boxcreater, "b.res");
  EXPECT_EQ(map->backgroundmusic, 9);
  EXPECT_EQ(Ints(map->mapsizetile, 2), (std::vector<int>{64, 48}));
  EXPECT_EQ(Ints(map->landfallpoint, 2), (std::vector<int>{5, 0}));
}

TEST_F(MapInfoTableTest, AbsentKeysTakeTheirDefaults) {
  Write(kMapInfoFile, MapInfoFile("<map mapid=\"3\"/><map/>"));
  ASSERT_EQ(maps_.Create(), 1);
  ASSERT_EQ(maps_.GetMapInfoCount(), 2);
  // Starts with every field zero or empty, so the lines below name just the defaults that are not
  // 0, and the id.
  MapInfoRecord expected{};
  expected.applyserver = 1;
  expected.open = 1;
  expected.mapid = 3;
  expected.usedynamic = 1;
  expected.minimaprate = 20;
  const MapInfoRecord* map = maps_.FindMapInfo(3);
  ASSERT_NE(map, nullptr);
  // Comparing all bytes also covers the text and list fields, and whatever follows the terminators
  // in the text fields.
  EXPECT_EQ(std::memcmp(map, &expected, sizeof expected), 0);
  // A map without an id is map 0.
  ASSERT_NE(maps_.FindMapInfo(0), nullptr);
  EXPECT_EQ(maps_.FindMapInfo(0)->minimaprate, 20);
}

// Loads three maps of which the first and the last share id 5, so the names A and C tell which
// record a lookup or a copy gave.
class ThreeMapsTest : public MapInfoTableTest {
 protected:
  void SetUp() override {
    MapInfoTableTest::SetUp();
    Write(kMapInfoFile, MapInfoFile("<map mapid=\"5\" mapname=\"A\"/><map mapid=\"6\" "
                                        "mapname=\"B\"/><map mapid=\"5\" mapname=\"C\"/>"));
    ASSERT_EQ(maps_.Create(), 1);
  }

  // Copies into an array of the given size whose unused records keep the mark; the result,
  // the count and the names of the records in the array.
  struct Copy {
    int result;
    // Goes in as the capacity and comes back as CopyMapInfos left it.
    int count;
    std::vector<std::string> names;
  };
  // The capacity told to the table may be smaller than the array, or even negative, but must not
  // be larger, or the copy could write past the end.
  Copy CopyInto(int size, int capacity) {
    std::vector<MapInfoRecord> array(static_cast<std::size_t>(size));
    for (MapInfoRecord& record : array) std::strcpy(record.mapname, "mark");
    Copy copy{};
    copy.count = capacity;
    copy.result = maps_.CopyMapInfos(array.data(), &copy.count);
    // Reads the whole array, not just the first count records, so a write beyond the capacity
    // shows as a lost mark.
    for (const MapInfoRecord& record : array) copy.names.emplace_back(record.mapname);
    return copy;
  }
};

TEST_F(ThreeMapsTest, KeepsRepeatedIdsInFileOrder) {
  EXPECT_EQ(maps_.GetMapInfoCount(), 3);
  ASSERT_NE(maps_.FindMapInfo(5), nullptr);
  // Map C has the same id and is counted, but the lookup gives the first match.
  EXPECT_STREQ(maps_.FindMapInfo(5)->mapname, "A");
  EXPECT_STREQ(maps_.FindMapInfo(6)->mapname, "B");
  EXPECT_EQ(maps_.FindMapInfo(4), nullptr);
}

TEST_F(ThreeMapsTest, CopiesWhileTheArrayHasRoom) {
  struct Case {
    int capacity;
    int result;
    int count;
    std::vector<std::string> names;  // an array of four
  };
  // The result is 1 only when a place is left over after the last record. Capacity 4 leaves one;
  // capacity 3 leaves none and gives 0 although all three maps were copied, so 0 alone does not
  // mean that records are missing.
  const Case cases[] = {
      {4, 1, 3, {"A", "B", "C", "mark"}},     // the records run out first
      {3, 0, 3, {"A", "B", "C", "mark"}},     // full with the last record
      {2, 0, 2, {"A", "B", "mark", "mark"}},  // full before the end
      {0, 0, 0, {"mark", "mark", "mark", "mark"}},
      {-1, 0, -1, {"mark", "mark", "mark", "mark"}},  // no room either
  };
  for (const Case& c : cases) {
    const Copy copy = CopyInto(4, c.capacity);
    EXPECT_EQ(copy.result, c.result) << c.capacity;
    EXPECT_EQ(copy.count, c.count) << c.capacity;
    EXPECT_EQ(copy.names, c.names) << c.capacity;
  }
  int count = 4;
  // Without an array the call gives 0 and leaves the count at 4, so the count cannot be used to
  // ask for the needed size.
  EXPECT_EQ(maps_.CopyMapInfos(nullptr, &count), 0);
  EXPECT_EQ(count, 4);
  MapInfoRecord one{};
  EXPECT_EQ(maps_.CopyMapInfos(&one, nullptr), 0);
}

TEST_F(ThreeMapsTest, RefusesAReloadAndKeepsItsRecords) {
  // The address is kept to check later that the records were neither replaced nor moved.
  const MapInfoRecord* before = maps_.FindMapInfo(5);
  // The new file is valid and holds map 8 alone; had the reload been taken, the count would be 1
  // and map 5 gone.
  Write(kMapInfoFile, MapInfoFile("<map mapid=\"8\"/>"));
  TouchLater(kMapInfoFile);
  DeliverChanges();
  EXPECT_EQ(maps_.GetMapInfoCount(), 3);
  EXPECT_EQ(maps_.FindMapInfo(5), before);
  EXPECT_EQ(maps_.FindMapInfo(8), nullptr);
}

TEST_F(MapInfoTableTest, FailsWithItsLineWithoutTheFileOrItsMapsNode) {
  const char* failed = "加载Data\\Scp\\mapinfor.res脚本不成功！";
  EXPECT_EQ(maps_.Create(), 0);  // no file
  // Top nodes count from 0: here "about" is node 0 and nothing follows it, while MapInfoFile puts
  // "maps" second, as node 1.
  Write(kMapInfoFile, "<mapinfor><about/></mapinfor>");
  EXPECT_EQ(maps_.Create(), 0);  // no top node 1
  EXPECT_EQ(trace_.lines, (std::vector<std::string>{failed, failed}));
  // The trace was compared before this call and is cleared after it, so just the result is tested
  // here.
  EXPECT_EQ(maps_.OnScriptLoad(nullptr, nullptr, "Data\\Scp\\mapinfor.res"), 0);

  trace_.lines.clear();
  Write(kMapInfoFile, MapInfoFile(""));
  // The same object loads after two failures, so a failed Create does not block a later one.
  EXPECT_EQ(maps_.Create(), 1);  // an empty list of maps is no error
  EXPECT_EQ(maps_.GetMapInfoCount(), 0);
  // Without a loader Create fails silently, unlike the missing file above. This comes last because
  // the loader is set for the class, not for this table, and later loads here would fail too.
  CConfigManager::SetScriptLoader(nullptr);
  EXPECT_EQ(maps_.Create(), 0);
  EXPECT_TRUE(trace_.lines.empty());
}

// The generated maps through the manager, and their files through FileSystem.dll and
// MapView.dll as the map loader hands them over.
class SampleMapsTest : public ItemTablesScriptTest {
 protected:
  void SetUp() override {
    ItemTablesScriptTest::SetUp();
    // The libraries are checked before their exports are fetched; a failed assertion in SetUp
    // keeps the test body from running.
    ASSERT_TRUE(fileSystemLibrary_.IsLoaded());
    ASSERT_TRUE(mapViewLibrary_.IsLoaded());
    createFileSystem_ = fileSystemLibrary_.Export<CreateFileSystemFn>("CreateFileSystem");
    loadMapView_ = mapViewLibrary_.Export<dllLoadMapViewFn>("dllLoadMapView");
    ASSERT_NE(createFileSystem_, nullptr);
    ASSERT_NE(loadMapView_, nullptr);
  }

  // Whether the map view accepts the map's files and may be walked on at its landing point,
  // with the 800 x 600 view around that point.
  bool LandsOnTheMap(const MapInfoRecord& map) {
    IFileSystem* files = nullptr;
    const std::string directory = directory_.PathText() + "/Data/map";
    if (createFileSystem_(kFileSystemVersion, directory.c_str(), file_system_mode::Local, nullptr,
                          &files, nullptr) == 0) {
      // ASSERT macros need a function returning void, so the failure is recorded by hand and the
      // caller just sees false.
      ADD_FAILURE() << "no file system over " << directory;
      return false;
    }
    IFile* mapFile = files->OpenEntry(map.mapfile);
    IFile* maiFile = files->OpenEntry(map.maifile);
    bool landed = false;
    if (mapFile != nullptr && maiFile != nullptr) {
      const int x = map.landfallpoint[0];
      const int y = map.landfallpoint[1];
      // The view in map coordinates, centred on the landing point: a point of (1000, 700) gives
      // left 600, top 400, right 1400, bottom 1000.
      const plat::Rect view = {x - 400, y - 300, x + 400, y + 300};
      const plat::Rect minimap = {650, 0, 800, 150};
      IMapView* mapView =
          loadMapView_(kMapViewVersion, mapFile, maiFile, nullptr, "", map.mapname, &view, &minimap,
                       "", map.usedynamic, map.minimaprate, nullptr, nullptr, nullptr);
      if (mapView != nullptr) {
        MapCell cell;
        // The middle of the 800 x 600 view, which is the landing point because the view starts 400
        // left of it and 300 above it.
        mapView->PointToCell({400, 300}, &cell);
        landed = mapView->IsCellValid(&cell) != 0;
        mapView->Release();
      }
    }
    // Both entries are released on every path from here, also when just one of them opened or the
    // view was refused; the file system they came from goes last.
    if (mapFile != nullptr) mapFile->Release();
    if (maiFile != nullptr) maiFile->Release();
    files->Release();
    return landed;
  }

  ModuleLibrary fileSystemLibrary_{"FileSystem.dll"};
  ModuleLibrary mapViewLibrary_{"MapView.dll"};
  // These point into the libraries above and can be called only while those stay loaded.
  CreateFileSystemFn createFileSystem_ = nullptr;
  dllLoadMapViewFn loadMapView_ = nullptr;
};

TEST_F(SampleMapsTest, TwoMapsWithEveryKeyAndFilesTheMapViewReads) {
  GenerateSampleData(1);
  SelectedTablesManager manager;
  // The lookups go through the interface, so they test the manager's forwarding as well as the
  // table.
  IConfigManager& config = manager;
  ASSERT_EQ(manager.LoadTable(ConfigTable::MapInfo), 1);
  EXPECT_TRUE(trace_.lines.empty());
  // Maps 1 and 2 with all keys, and map 9001 with hardly any.
  ASSERT_EQ(config.GetMapInfoCount(), 3);
  for (const int id : {1, 2}) {
    const MapInfoRecord* map = config.FindMapInfo(id);
    ASSERT_NE(map, nullptr) << id;
    EXPECT_NE(map->mapname[0], '\0') << id;
    EXPECT_NE(map->minimapfile[0], '\0') << id;
    EXPECT_NE(map->worldmapfile[0], '\0') << id;
    EXPECT_NE(map->monstercreater[0], '\0') << id;
    EXPECT_NE(map->chunnelcreater[0], '\0') << id;
    EXPECT_NE(map->boxcreater[0], '\0') << id;
    EXPECT_NE(map->backgroundmusic, 0) << id;
    // A short list leaves its last values 0, so a third value other than 0 shows that the list was
    // given in full.
    EXPECT_NE(map->staticrelivepoint[2], 0) << id;
    EXPECT_NE(map->reddynamicrelivepoint[2], 0) << id;
    // The product is 0 if either side is missing: "64" alone would give 64 * 0.
    EXPECT_GT(map->mapsizetile[0] * map->mapsizetile[1], 0) << id;
    EXPECT_TRUE(LandsOnTheMap(*map)) << id;
  }
  // This map names no map file, so it is checked for defaults and not tried in the map view.
  const MapInfoRecord* bare = config.FindMapInfo(9001);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->minimaprate, 20);
  EXPECT_EQ(bare->mapfile[0], '\0');

  std::vector<MapInfoRecord> all(3);
  int count = 3;
  // All three are copied, yet the result is 0 because the array is full with the last one.
  EXPECT_EQ(config.CopyMapInfos(all.data(), &count), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(all[0].mapid, 1);
  EXPECT_EQ(all[1].mapid, 2);
  EXPECT_EQ(all[2].mapid, 9001);
}

TEST_F(SampleMapsTest, TheScaleAddsMapsOnTheFirstMapsFiles) {
  GenerateSampleData(3);
  SelectedTablesManager manager;
  ASSERT_EQ(manager.LoadTable(ConfigTable::MapInfo), 1);
  // Two more than the three maps at scale 1; the loop looks up the added ids.
  EXPECT_EQ(manager.GetMapInfoCount(), 5);
  for (const int id : {1001, 1002}) {
    const MapInfoRecord* map = manager.FindMapInfo(id);
    ASSERT_NE(map, nullptr) << id;
    EXPECT_TRUE(LandsOnTheMap(*map)) << id;
  }
}

}  // namespace
}  // namespace velmora::test
