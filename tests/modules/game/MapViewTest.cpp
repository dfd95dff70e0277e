// The map view stand-in over files of the file-system stand-in: loading, the view rectangle,
// the cell tests, its user-interface root, and drawing into a Canvas.dll canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "interfaces/Canvas.h"
#include "interfaces/FileSystem.h"
#include "interfaces/MapView.h"
#include "interfaces/Trace.h"
#include "interfaces/UserInterface.h"
#include "tests/support/ModuleLibrary.h"
#include "tests/support/RecordingTrace.h"
#include "tests/support/TestDirectory.h"

namespace velmora::test {
namespace {

// 6 x 4 cells of 40 x 30 pixels: a 240 x 120 map. Row 1 ends in water, row 2 shows every
// ground kind from 1; three cells of row 1 and the first of row 2 are blocked.
constexpr const char* kMap =
    "VelmoraMap 1 6 4 40 30\r\n"
    "000000\r\n"
    "000555\r\n"
    "012345\r\n"
    "670000\r\n";
// '#' is blocked and '.' is free, on the same 6 x 4 cells as the map: (3, 1), (4, 1), (5, 1) and
// (0, 2) are blocked. The lines end in LF here and in CRLF in the map, so loading covers both.
constexpr const char* kMai =
    "VelmoraMai 1 6 4\n"
    "......\n"
    "...###\n"
    "#.....\n"
    "......\n";

class MapViewTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_fileSystemLibrary.IsLoaded());
    ASSERT_TRUE(m_mapViewLibrary.IsLoaded());
    m_createFileSystem = m_fileSystemLibrary.Export<CreateFileSystemFn>("CreateFileSystem");
    m_loadMapView = m_mapViewLibrary.Export<dllLoadMapViewFn>("dllLoadMapView");
    ASSERT_NE(m_createFileSystem, nullptr);
    ASSERT_NE(m_loadMapView, nullptr);
    // The files come before the file system because writing them creates Data/map, and mode 0
    // without a download manager needs the directory to exist.
    m_directory.Write("Data/map/test.map", kMap);
    m_directory.Write("Data/map/test.mai", kMai);
    const std::string mapDirectory = m_directory.PathText() + "/Data/map";
    ASSERT_NE(m_createFileSystem(kFileSystemVersion, mapDirectory.c_str(), 0, nullptr,
                                 &m_fileSystem, nullptr),
              0);
  }

  void TearDown() override {
    // The view is released before the file system whose files it was loaded from. Either may be
    // null when SetUp stopped early or the test made no view.
    if (m_view != nullptr) m_view->Release();
    if (m_fileSystem != nullptr) m_fileSystem->Release();
  }

  // Loads the view from the two named files with the given view rectangle; null on failure.
  IMapView* Load(plat::Rect viewRect, const char* mapName = "test.map",
                 const char* maiName = "test.mai", int version = kMapViewVersion,
                 ITrace* trace = nullptr) {
    // A missing file comes back as null and is passed on as it is, so tests can see how the loader
    // answers to it.
    IFile* map = m_fileSystem->OpenEntry(mapName);
    IFile* mai = m_fileSystem->OpenEntry(maiName);
    const plat::Rect minimap{650, 0, 800, 150};
    IMapView* view = m_loadMapView(version, map, mai, nullptr, "grd", "测试地图", &viewRect,
                                   &minimap, "mini.bmp", 1, 20, nullptr, trace, nullptr);
    // The test gives up its own hold on the files at once, so a view cannot count on the caller to
    // keep them open.
    if (map != nullptr) map->Release();
    if (mai != nullptr) mai->Release();
    return view;
  }

  // Uses names of its own, so the good test.map and test.mai stay as SetUp wrote them.
  void WriteFiles(const std::string& map, const std::string& mai) {
    m_directory.Write("Data/map/other.map", map);
    m_directory.Write("Data/map/other.mai", mai);
  }

  ModuleLibrary m_fileSystemLibrary{"FileSystem.dll"};
  ModuleLibrary m_mapViewLibrary{"MapView.dll"};
  CreateFileSystemFn m_createFileSystem = nullptr;
  dllLoadMapViewFn m_loadMapView = nullptr;
  TestDirectory m_directory;
  IFileSystem* m_fileSystem = nullptr;
  // TearDown releases what is stored here. A test that keeps a view in a local variable has to
  // release it itself.
  IMapView* m_view = nullptr;
};

bool SameRect(const plat::Rect& a, const plat::Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const plat::Rect& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

TEST_F(MapViewTest, AnswersWhetherThePointUnderTheCursorMayBeWalkedOn) {
  m_view = Load({0, 0, 200, 100});
  ASSERT_NE(m_view, nullptr);
  struct Case {
    MapPoint point;
    MapCell cell;
    bool valid;
  };
  // A cell is 40 x 30 pixels, so (199, 99) lies in column 199 / 40 = 4 and row 99 / 30 = 3. Left
  // of the map the division must round down: -1 has to give column -1, while plain integer
  // division would give 0, a valid cell. (250, 0) gives column 6, one past the last.
  const Case cases[] = {
      {{0, 0}, {0, 0}, true},      {{39, 29}, {0, 0}, true},   {{40, 30}, {1, 1}, true},
      {{120, 30}, {3, 1}, false},  {{0, 60}, {0, 2}, false},   {{199, 99}, {4, 3}, true},
      {{-1, 0}, {-1, 0}, false},   {{0, -1}, {0, -1}, false},  {{250, 0}, {6, 0}, false},
  };
  for (const Case& c : cases) {
    // Starts from values no case expects, so a PointToCell that wrote nothing would be noticed.
    MapCell cell{99, 99};
    m_view->PointToCell(c.point, &cell);
    EXPECT_EQ(cell.column, c.cell.column) << c.point.x << "," << c.point.y;
    EXPECT_EQ(cell.row, c.cell.row) << c.point.x << "," << c.point.y;
    EXPECT_EQ(m_view->IsCellValid(&cell) != 0, c.valid) << c.point.x << "," << c.point.y;
  }
  EXPECT_EQ(m_view->IsCellValid(nullptr), 0);

  // The same client point lies over another cell once the view has moved.
  m_view->CenterOn(1000, 1000);
  MapCell cell;
  // The view now begins at (40, 20), as far as a 200 x 100 view can go on a 240 x 120 map. Client
  // (0, 0) is therefore map (40, 20), which is column 1, row 0.
  m_view->PointToCell({0, 0}, &cell);
  EXPECT_EQ(cell.column, 1);
  EXPECT_EQ(cell.row, 0);
  m_view->PointToCell({80, 10}, &cell);
  EXPECT_EQ(m_view->IsCellValid(&cell), 0);  // map (120, 30): blocked
}

TEST_F(MapViewTest, CentresTheViewAsFarAsTheMapReaches) {
  struct Case {
    plat::Rect initial;
    MapPoint centre;
    plat::Rect expected;
  };
  // A 200 x 100 view on the 240 x 120 map can start at 0 to 40 across and 0 to 20 down. Centring
  // on (120, 60) gives 120 - 100 = 20 and 60 - 50 = 10; centring on (-50, 90) gives -150 and 40,
  // which are limited to 0 and 20. At the ends of the 32-bit range, subtracting half the view in
  // 32 bits would overflow. For a view larger than the map the upper limit is negative, and 0
  // wins.
  const Case cases[] = {
      {{0, 0, 200, 100}, {0, 0}, {0, 0, 200, 100}},
      {{0, 0, 200, 100}, {120, 60}, {20, 10, 220, 110}},
      {{0, 0, 200, 100}, {1000, 1000}, {40, 20, 240, 120}},
      {{0, 0, 200, 100}, {-50, 90}, {0, 20, 200, 120}},
      // Points at the ends of the 32-bit range, as a server may send them.
      {{0, 0, 200, 100}, {INT32_MAX, INT32_MAX}, {40, 20, 240, 120}},
      {{0, 0, 200, 100}, {INT32_MIN, INT32_MIN}, {0, 0, 200, 100}},
      // A view larger than the map stays at its top left corner.
      {{30, 40, 430, 340}, {120, 60}, {0, 0, 400, 300}},
  };
  for (const Case& c : cases) {
    // A fresh view for each case, so no result depends on where the previous one left the view.
    IMapView* view = Load(c.initial);
    ASSERT_NE(view, nullptr);
    // Loading takes the rectangle as given, even one that reaches beyond the map; it is CenterOn
    // that brings it inside.
    EXPECT_TRUE(SameRect(view->GetViewRect(), c.initial)) << Show(view->GetViewRect());
    view->CenterOn(c.centre.x, c.centre.y);
    EXPECT_TRUE(SameRect(view->GetViewRect(), c.expected))
        << c.centre.x << "," << c.centre.y << " gave " << Show(view->GetViewRect());
    view->Release();
  }
}

// A pair of file contents that must be refused; what serves as the printed value and, with its
// spaces replaced, as the test's name.
struct BadFiles {
  const char* what;
  std::string map;
  std::string mai;
};

std::ostream& operator<<(std::ostream& out, const BadFiles& c) { return out << c.what; }

// Adds the parameter to the existing fixture through WithParamInterface, so the plain tests and
// these share one SetUp and TearDown.
class MapViewBadFilesTest : public MapViewTest, public testing::WithParamInterface<BadFiles> {};

TEST_P(MapViewBadFilesTest, MakesNoViewAndTracesWhy) {
  WriteFiles(GetParam().map, GetParam().mai);
  RecordingTrace trace;
  EXPECT_EQ(Load({0, 0, 200, 100}, "other.map", "other.mai", kMapViewVersion, &trace), nullptr);
  // Exactly one line: a refusal is reported, and reported once.
  ASSERT_EQ(trace.lines.size(), 1u);
  // rfind with position 0 can only match at the very start, so this tests the prefix without
  // fixing the rest of the text.
  EXPECT_EQ(trace.lines[0].rfind("dllLoadMapView : ", 0), 0u) << trace.lines[0];
}

// Fits a map of 2 x 2 cells, so that in the cases using it the fault lies in the map file.
const std::string kGoodMai = "VelmoraMai 1 2 2\n..\n..\n";

INSTANTIATE_TEST_SUITE_P(
    Formats, MapViewBadFilesTest,
    testing::Values(
        BadFiles{"empty map", "", kGoodMai},
        BadFiles{"other tag", "VelmoraMop 1 2 2 40 30\n00\n00\n", kGoodMai},
        BadFiles{"version 2", "VelmoraMap 2 2 2 40 30\n00\n00\n", kGoodMai},
        BadFiles{"missing number", "VelmoraMap 1 2 2 40\n00\n00\n", kGoodMai},
        BadFiles{"extra word", "VelmoraMap 1 2 2 40 30 7\n00\n00\n", kGoodMai},
        BadFiles{"not a number", "VelmoraMap 1 2 2x 40 30\n00\n00\n", kGoodMai},
        BadFiles{"no columns", "VelmoraMap 1 0 2 40 30\n\n\n", kGoodMai},
        BadFiles{"too many rows", "VelmoraMap 1 2 4097 40 30\n00\n00\n", kGoodMai},
        BadFiles{"cells too small", "VelmoraMap 1 2 2 3 30\n00\n00\n", kGoodMai},
        BadFiles{"cells too large", "VelmoraMap 1 2 2 40 257\n00\n00\n", kGoodMai},
        BadFiles{"short row", "VelmoraMap 1 2 2 40 30\n00\n0\n", kGoodMai},
        BadFiles{"missing row", "VelmoraMap 1 2 2 40 30\n00\n", kGoodMai},
        BadFiles{"extra row", "VelmoraMap 1 2 2 40 30\n00\n00\n00\n", kGoodMai},
        BadFiles{"unknown ground", "VelmoraMap 1 2 2 40 30\n08\n00\n", kGoodMai},
        BadFiles{"mai of another size", "VelmoraMap 1 2 2 40 30\n00\n00\n",
                 "VelmoraMai 1 3 2\n...\n...\n"},
        BadFiles{"mai with another mark", "VelmoraMap 1 2 2 40 30\n00\n00\n",
                 "VelmoraMai 1 2 2\n.x\n..\n"},
        BadFiles{"mai short", "VelmoraMap 1 2 2 40 30\n00\n00\n", "VelmoraMai 1 2 2\n..\n"},
        BadFiles{"empty mai", "VelmoraMap 1 2 2 40 30\n00\n00\n", ""}),
    [](const testing::TestParamInfo<BadFiles>& info) {
      std::string name;
      // googletest accepts only letters, digits and underscores in these names: "version 2"
      // becomes "version_2". The descriptions must stay distinct after the change.
      for (const char c : std::string(info.param.what)) name += c == ' ' ? '_' : c;
      return name;
    });

TEST_F(MapViewTest, RefusesAnotherVersionMissingFilesAndAnEmptyView) {
  // Both files are good here, so the version alone causes the refusal. The null results leave
  // nothing to release.
  EXPECT_EQ(Load({0, 0, 200, 100}, "test.map", "test.mai", kMapViewVersion - 1), nullptr);
  EXPECT_EQ(Load({0, 0, 200, 100}, "test.map", "absent.mai"), nullptr);
  EXPECT_EQ(Load({0, 0, 200, 100}, "absent.map", "test.mai"), nullptr);
  // Left equals right, a width of 0; the next rectangle has top equal to bottom, a height of 0.
  EXPECT_EQ(Load({10, 0, 10, 100}), nullptr);
  EXPECT_EQ(Load({0, 100, 200, 100}), nullptr);
}

TEST_F(MapViewTest, ItsUserInterfaceRootKeepsWindowStatesAndLetsMessagesPass) {
  m_view = Load({0, 0, 200, 100});
  ASSERT_NE(m_view, nullptr);
  IUserInterfaceRoot* root = m_view->GetUserInterfaceRoot();
  ASSERT_NE(root, nullptr);
  // Asking again gives the same root, so states set through one pointer are seen through the
  // other.
  EXPECT_EQ(root, m_view->GetUserInterfaceRoot());
  root->SetWindowState(171, 5);
  // Sets a second window in between, to show that states are kept per window: 171 must still have
  // its 5.
  root->SetWindowState(90, 0);
  EXPECT_EQ(root->GetWindowState(171), 5);
  root->ResetWindow(171);
  // A reset window answers 0.
  EXPECT_EQ(root->GetWindowState(171), 0);
  // Non-zero means that the root did not take the message.
  EXPECT_NE(root->OnWindowMessage(513, 0, 0), 0);
}

// Drawing goes into a real canvas of Canvas.dll.
class MapViewDrawingTest : public MapViewTest {
 protected:
  void SetUp() override {
    MapViewTest::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, so without this check the
    // set-up would go on with missing libraries or files.
    if (HasFatalFailure()) return;
    // Skipping also leaves SetUp early, and TearDown still runs; that is why it tests each pointer
    // for null.
    if (!m_canvasLibrary.IsLoaded()) GTEST_SKIP() << "Canvas.dll is not built";
    const auto createCanvas = m_canvasLibrary.Export<CreateICanvasFn>("CreateICanvas");
    m_createBitmap = m_canvasLibrary.Export<CreateIBitmapFn>("CreateIBitmap");
    if (createCanvas == nullptr || m_createBitmap == nullptr) {
      GTEST_SKIP() << "Canvas.dll has no canvas exports";
    }
    ASSERT_NE(createCanvas(kCanvasInterfaceVersion, &m_canvas, nullptr), 0);
    // The bitmap has the size of the view rectangle loaded below, so client coordinates are also
    // pixel coordinates. DrawFrame and At rely on 200 x 100.
    m_bitmap = NewBitmap(200, 100);
    ASSERT_NE(m_bitmap, nullptr);
    m_canvas->SetBitmap(m_bitmap);
    m_view = Load({0, 0, 200, 100});
    ASSERT_NE(m_view, nullptr);
  }

  void TearDown() override {
    // The view first: it may point at a bitmap of the test.
    MapViewTest::TearDown();
    // The base TearDown has released the view but left the pointer as it was.
    m_view = nullptr;
    // The canvas goes last, after the bitmap that was set into it.
    if (m_flags != nullptr) m_flags->Release();
    if (m_bitmap != nullptr) m_bitmap->Release();
    if (m_canvas != nullptr) m_canvas->Release();
  }

  // Creation takes two steps: the export makes the object, then Create gives it its size. If the
  // second fails, the object is released here, so the caller gets a usable bitmap it owns or null.
  IBitmap* NewBitmap(int width, int height) {
    IBitmap* bitmap = nullptr;
    if (m_createBitmap(kCanvasInterfaceVersion, &bitmap, 0) == 0 || bitmap == nullptr) {
      return nullptr;
    }
    if (!bitmap->Create(width, height)) {
      bitmap->Release();
      return nullptr;
    }
    return bitmap;
  }

  // The frame as the view draws it on a cleared canvas.
  std::vector<std::uint16_t> DrawFrame() {
    // Clears the previous frame, so that pixels the view does not draw read as 0 and two frames
    // can be compared.
    m_canvas->Reset();
    m_view->Draw(m_canvas, nullptr);
    std::vector<std::uint16_t> pixels;
    for (int y = 0; y < 100; ++y) {
      // Asks for the rows one at a time and copies them, so nothing is assumed about how they
      // follow each other in memory, and the frame outlives the next Reset.
      const std::uint16_t* row = m_canvas->GetRow(y);
      pixels.insert(pixels.end(), row, row + 200);
    }
    return pixels;
  }

  static std::uint16_t At(const std::vector<std::uint16_t>& frame, int x, int y) {
    // The frame is packed row by row: (140, 45) is element 45 * 200 + 140 = 9140.
    return frame[static_cast<std::size_t>(y) * 200 + static_cast<std::size_t>(x)];
  }

  // 8-bit channels of a 5-6-5 pixel.
  static std::array<int, 3> Channels(std::uint16_t pixel) {
    // The low bits are not filled in, so white 0xFFFF gives 248, 252, 248. That is enough for
    // comparing channels, but not for testing exact colours.
    return {((pixel >> 11) & 0x1F) << 3, ((pixel >> 5) & 0x3F) << 2, (pixel & 0x1F) << 3};
  }

  ModuleLibrary m_canvasLibrary{"Canvas.dll"};
  CreateIBitmapFn m_createBitmap = nullptr;
  ICanvas* m_canvas = nullptr;
  IBitmap* m_bitmap = nullptr;
  IBitmap* m_flags = nullptr;
};

TEST_F(MapViewDrawingTest, DrawsEachCellInTheColourOfItsGroundAsTiles) {
  const auto frame = DrawFrame();
  // Cells (0, 0) and (1, 0) are both grass, a shade apart; each cell is one colour.
  const std::uint16_t first = At(frame, 20, 15);
  const std::uint16_t second = At(frame, 60, 15);
  EXPECT_NE(first, second);
  // (0, 0) and (39, 29) are opposite corners of the first cell and must match the pixel in its
  // middle.
  EXPECT_EQ(At(frame, 0, 0), first);
  EXPECT_EQ(At(frame, 39, 29), first);
  const auto grass = Channels(first);
  EXPECT_GT(grass[1], grass[0]);
  EXPECT_GT(grass[1], grass[2]);
  // Pixel (140, 45) is the middle of that cell, which spans 120 to 159 across and 30 to 59 down.
  const auto water = Channels(At(frame, 140, 45));  // cell (3, 1)
  EXPECT_GT(water[2], water[0]);
  // Every pixel of the view lies on the map, so nothing is left black.
  for (const std::uint16_t pixel : frame) ASSERT_NE(pixel, 0);
}

TEST_F(MapViewDrawingTest, LeavesWhatLiesBeyondTheMapBlack) {
  // Replaces the view made by SetUp. The new one is stored in the same member, so TearDown
  // releases it, or finds null if loading failed.
  m_view->Release();
  m_view = Load({100, 50, 300, 150});
  ASSERT_NE(m_view, nullptr);
  const auto frame = DrawFrame();
  // The view starts at (100, 50), which is added to get the map position. The map ends at 240 x
  // 120, so the first point is inside, the second beyond its right edge and the third below its
  // bottom.
  EXPECT_NE(At(frame, 130, 60), 0);  // map (230, 110)
  EXPECT_EQ(At(frame, 150, 20), 0);  // map (250, 70)
  EXPECT_EQ(At(frame, 20, 80), 0);   // map (120, 130)
}

TEST_F(MapViewDrawingTest, OptionsDrawTheGridTheBlockedCellsAndTheCaption) {
  // The frame without options, against which the later ones are compared.
  const auto plain = DrawFrame();

  // The first argument holds the options to turn on, the second those to turn off, and the third
  // the bitmap for blocked cells.
  m_view->ChangeOptions(map_option::Grid, 0, nullptr);
  EXPECT_EQ(m_view->QueryOption(map_option::Grid), 1);
  const auto grid = DrawFrame();
  // x = 40 is the first pixel column of column 1 and y = 30 the first pixel row of row 1, so the
  // grid lines lie on the left and top edges of the cells.
  EXPECT_NE(At(grid, 40, 15), At(plain, 40, 15));  // a column border
  EXPECT_NE(At(grid, 20, 30), At(plain, 20, 30));  // a row border
  EXPECT_EQ(At(grid, 20, 15), At(plain, 20, 15));  // inside a cell
  m_view->ChangeOptions(0, map_option::Grid, nullptr);
  EXPECT_EQ(m_view->QueryOption(map_option::Grid), 0);

  // Without a bitmap, blocked cells are tinted instead of marked: the red channel at (140, 45) has
  // to rise, while walkable cells keep their colour.
  m_view->ChangeOptions(map_option::Flags, 0, nullptr);
  const auto shaded = DrawFrame();
  EXPECT_NE(At(shaded, 140, 45), At(plain, 140, 45));  // blocked (3, 1)
  EXPECT_GT(Channels(At(shaded, 140, 45))[0], Channels(At(plain, 140, 45))[0]);
  EXPECT_EQ(At(shaded, 20, 15), At(plain, 20, 15));  // walkable (0, 0)

  m_flags = NewBitmap(8, 8);
  ASSERT_NE(m_flags, nullptr);
  const std::uint16_t mark = Rgb565(255, 255, 0);
  // 8 x 8 pixels make 64, filled in one run with a single colour that is easy to find again in the
  // frame.
  std::fill_n(m_flags->GetPixels(), 64, mark);
  m_view->ChangeOptions(map_option::Flags, 0, m_flags);
  const auto flagged = DrawFrame();
  EXPECT_EQ(At(flagged, 120, 30), mark);  // the top left of blocked (3, 1)
  EXPECT_EQ(At(flagged, 0, 60), mark);    // of blocked (0, 2)
  // The mark covers 120 to 127 across and 30 to 37 down, so the middle of the cell shows plain
  // ground again: the bitmap replaces the tint and is not added to it.
  EXPECT_EQ(At(flagged, 140, 45), At(plain, 140, 45));
  m_view->ChangeOptions(0, map_option::Flags, nullptr);
  // Compares whole frames, so a trace of the grid, the tint or the marks anywhere would show.
  EXPECT_EQ(DrawFrame(), plain);

  // The key works as a switch: this call turns the caption on and the same call at the end turns
  // it off.
  m_view->OnF9(1);
  EXPECT_EQ(m_view->QueryOption(map_option::Caption), 1);
  const auto captioned = DrawFrame();
  int changed = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) {
      if (At(captioned, x, y) != At(plain, x, y)) {
        ++changed;
        // Changes may occur only in rows 80 to 99.
        EXPECT_GE(y, 100 - 20) << x << "," << y;  // the caption's band at the bottom
      }
    }
  }
  // Without this the loop would also pass if no caption were drawn at all.
  EXPECT_GT(changed, 0);
  m_view->OnF9(1);
  EXPECT_EQ(m_view->QueryOption(map_option::Caption), 0);
}

}  // namespace
}  // namespace velmora::test
