// The map view stand-in over g: the things of the world's thing table, made by the thing
// stand-in from the server's data, drawn where that data places them, and the chat told
// which map was entered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "interfaces/Canvas.h"
#include "interfaces/ChatClient.h"
#include "interfaces/FileSystem.h"
#include "interfaces/MapView.h"
#include "interfaces/ThingFactory.h"
#include "tests/support/ModuleLibrary.h"
#include "tests/world/WorldTestSupport.h"

namespace world_test {
namespace {

// The canvas and the view rectangle share this size, which is smaller than the map's 320 x 256
// pixels, so a frame shows only part of the map.
constexpr int kWidth = 200;
constexpr int kHeight = 150;

// A map of 10 x 8 cells of 32 pixels, all grass and walkable.
std::string MapText() {
  // The header's 10 and 8 must match the loop below, which writes 8 rows of 10 characters, and the
  // header in MaiText.
  std::string text = "VelmoraMap 1 10 8 32 32\n";
  for (int row = 0; row < 8; ++row) text += std::string(10, '0') + "\n";
  return text;
}

std::string MaiText() {
  std::string text = "VelmoraMai 1 10 8\n";
  for (int row = 0; row < 8; ++row) text += std::string(10, '.') + "\n";
  return text;
}

// A file held in memory.
class MemoryFile final : public IFile {
 public:
  explicit MemoryFile(std::string bytes) : m_bytes(std::move(bytes)) {}
  // The name is ignored. Opening again goes back to the first byte, so one object can be read more
  // than once.
  int Open(const char*) override {
    m_open = true;
    m_position = 0;
    return 1;
  }
  std::int32_t GetEntryId() override { return -1; }
  int IsFetchable() override { return 0; }
  // Does nothing because LoadView keeps these files on its stack; deleting here would free memory
  // that is not on the heap.
  void Release() override {}
  // The size reads as 0 until Open has been called.
  std::uint32_t GetSize() override {
    return m_open ? static_cast<std::uint32_t>(m_bytes.size()) : 0;
  }
  std::uint32_t Read(void* buffer, std::uint32_t size) override {
    // Cuts the request to what is left: with 10 bytes held and 8 already read, asking for 4 gives
    // 2, and the next call gives 0. The position never passes the end, so the subtraction cannot
    // wrap.
    const std::size_t count = std::min<std::size_t>(size, m_bytes.size() - m_position);
    std::memcpy(buffer, m_bytes.data() + m_position, count);
    m_position += count;
    return static_cast<std::uint32_t>(count);
  }

 private:
  const std::string m_bytes;
  bool m_open = false;
  std::size_t m_position = 0;
};

// Copies each system message with its channel. The fixture owns the object as a plain member, so
// Release must not delete it.
class RecordingChat final : public IChatClient {
 public:
  void Release() override {}
  void Draw(ICanvas*) override {}
  void ShowSystemMessage(int channel, const char* text) override {
    lines.emplace_back(channel, text);
  }
  void SetChatWindowHost(IChatWindowHost*) override {}
  IChatWindowHost* GetChatWindowHost() override { return nullptr; }

  std::vector<std::pair<int, std::string>> lines;
};

// Little-endian x and y, then the name and its NUL.
std::string PlaceData(std::int32_t x, std::int32_t y, const std::string& name) {
  // The casts keep a negative coordinate's two's complement bits, so -500 becomes the bytes 0C FE
  // FF FF. The NUL is added as a string of length one because appending the literal "\0" would add
  // nothing.
  return U32(static_cast<std::uint32_t>(x)) + U32(static_cast<std::uint32_t>(y)) + name +
         std::string(1, '\0');
}

class ThingFiguresTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    ASSERT_TRUE(m_mapViewLibrary.IsLoaded());
    ASSERT_TRUE(m_thingLibrary.IsLoaded());
    // A missing map view or thing library fails the test, but a missing canvas library only skips
    // it. TearDown runs in both cases, which is why it checks each pointer for null.
    if (!m_canvasLibrary.IsLoaded()) GTEST_SKIP() << "Canvas.dll is not built";
    const auto createCanvas = m_canvasLibrary.Export<CreateICanvasFn>("CreateICanvas");
    const auto createBitmap = m_canvasLibrary.Export<CreateIBitmapFn>("CreateIBitmap");
    const auto createFactory =
        m_thingLibrary.Export<CreateClientThingFactoryFn>("CreateClientThingFactory");
    m_loadMapView = m_mapViewLibrary.Export<dllLoadMapViewFn>("dllLoadMapView");
    ASSERT_TRUE(createCanvas && createBitmap && createFactory && m_loadMapView);
    ASSERT_NE(createCanvas(kCanvasInterfaceVersion, &m_canvas, nullptr), 0);
    ASSERT_NE(createBitmap(kCanvasInterfaceVersion, &m_bitmap, 0), 0);
    ASSERT_TRUE(m_bitmap->Create(kWidth, kHeight));
    m_canvas->SetBitmap(m_bitmap);
    ASSERT_NE(createFactory(kThingFactoryVersion, &g, &m_things), 0);
    // The chat has to be in place before the view is loaded, since loading with g is what
    // announces the map. The last test counts on that line.
    Install(g_ChatHelper, static_cast<IChatClient*>(&m_chat));
    m_view = LoadView(&g);
    ASSERT_NE(m_view, nullptr);
  }

  void TearDown() override {
    // The view goes first, while g, the chat and the canvas it was used with still exist.
    if (m_view != nullptr) m_view->Release();
    // g_ChatHelper outlives the fixture and the base class does not clear it, so it would keep
    // pointing at a destroyed m_chat.
    Install(g_ChatHelper, static_cast<IChatClient*>(nullptr));
    // The things leave the table while their library is still loaded.
    WorldFixture::TearDown();
    if (m_things != nullptr) m_things->Release();
    if (m_canvas != nullptr) m_canvas->Release();
    if (m_bitmap != nullptr) m_bitmap->Release();
  }

  // Both files live only for the duration of this call, so loading has to read all it needs before
  // it returns. The minimap rectangle starts at x = 650, beyond the 200 pixel canvas, and so stays
  // out of the compared frames.
  IMapView* LoadView(IGlobal* global) {
    MemoryFile map(MapText());
    MemoryFile mai(MaiText());
    const plat::Rect view{0, 0, kWidth, kHeight};
    const plat::Rect minimap{650, 0, 800, 150};
    return m_loadMapView(kMapViewVersion, &map, &mai, nullptr, "grd", "Meadow", &view, &minimap,
                         "", 1, 20, nullptr, nullptr, global);
  }

  // The player is made from private data with class 1, others from public data with class 2.
  // Creation alone is not enough: the view finds its things through the world's table. EXPECT is
  // used because ASSERT cannot return from a function with a result.
  IThing* AddThing(bool player, std::uint32_t uid, const std::string& data) {
    const auto length = static_cast<std::uint32_t>(data.size());
    IThing* thing = player ? m_things->CreatePrivateThing(1, uid, 0, data.data(), length)
                           : m_things->CreatePublicThing(2, uid, 0, data.data(), length);
    EXPECT_NE(thing, nullptr);
    if (thing != nullptr) {
      EXPECT_EQ(g.m_World.GetThingTable()->Add(thing), 1);
    }
    return thing;
  }

  // Resets the canvas before drawing so nothing of the previous frame remains, then copies row by
  // row into one block of 200 * 150 = 30000 pixels, the layout At relies on.
  std::vector<std::uint16_t> DrawFrame() {
    m_canvas->Reset();
    m_view->Draw(m_canvas, nullptr);
    std::vector<std::uint16_t> pixels;
    for (int y = 0; y < kHeight; ++y) {
      const std::uint16_t* row = m_canvas->GetRow(y);
      pixels.insert(pixels.end(), row, row + kWidth);
    }
    return pixels;
  }

  // The pixel (60, 90) is at index 90 * 200 + 60 = 18060. Coordinates are not checked and must lie
  // inside the canvas.
  static std::uint16_t At(const std::vector<std::uint16_t>& frame, int x, int y) {
    return frame[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
  }

  // The pixels that differ from the plain frame outside the boxes around the given feet
  // (the figure and its label above it).
  static int ChangesOutside(const std::vector<std::uint16_t>& frame,
                            const std::vector<std::uint16_t>& plain,
                            const std::vector<std::pair<int, int>>& feet) {
    int changes = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // For feet at (60, 100) the box covers x from 20 to 100 and y from 50 to 105, edges
        // included.
        const bool nearThing = std::any_of(feet.begin(), feet.end(), [&](const auto& at) {
          return std::abs(x - at.first) <= 40 && y >= at.second - 50 && y <= at.second + 5;
        });
        if (!nearThing && At(frame, x, y) != At(plain, x, y)) ++changes;
      }
    }
    return changes;
  }

  // The libraries are declared before the pointers to their objects and are unloaded when the
  // fixture is destroyed, so TearDown must have released those objects by then.
  velmora::test::ModuleLibrary m_mapViewLibrary{"MapView.dll"};
  velmora::test::ModuleLibrary m_thingLibrary{"ThingClient.dll"};
  velmora::test::ModuleLibrary m_canvasLibrary{"Canvas.dll"};
  dllLoadMapViewFn m_loadMapView = nullptr;
  ICanvas* m_canvas = nullptr;
  IBitmap* m_bitmap = nullptr;
  IThingFactory* m_things = nullptr;
  RecordingChat m_chat;
  IMapView* m_view = nullptr;
};

TEST_F(ThingFiguresTest, EachPlacedThingStandsAtItsPlaceThePlayerInColoursOfItsOwn) {
  // Taken before any thing exists, so every later difference comes from the things.
  const auto plain = DrawFrame();
  AddThing(true, 1, PlaceData(60, 100, "逍遥"));
  AddThing(false, 0x100, PlaceData(140, 100, "卫兵"));
  // Four bytes cannot hold the eight of x and y. The thing is in the table all the same, and the
  // last check fails if it is drawn outside the other two boxes.
  AddThing(false, 0x101, "shop");  // data too short to place it

  const auto frame = DrawFrame();
  // Ten pixels above the feet at y = 100, which falls inside the body.
  const std::uint16_t playerBody = At(frame, 60, 90);
  const std::uint16_t otherBody = At(frame, 140, 90);
  EXPECT_NE(playerBody, At(plain, 60, 90));
  EXPECT_NE(otherBody, At(plain, 140, 90));
  EXPECT_NE(playerBody, otherBody);
  // Labels above the heads, and nothing anywhere else.
  int labelPixels = 0;
  // This band lies 28 to 45 pixels above the feet and spans both things.
  for (int x = 40; x < 160; ++x) {
    for (int y = 55; y < 72; ++y) labelPixels += At(frame, x, y) != At(plain, x, y) ? 1 : 0;
  }
  EXPECT_GT(labelPixels, 0);
  EXPECT_EQ(ChangesOutside(frame, plain, {{60, 100}, {140, 100}}), 0);
}

TEST_F(ThingFiguresTest, AWalkMovesTheFigureAndOnePastTheViewIsNotDrawn) {
  const auto plain = DrawFrame();
  IThing* thing = AddThing(false, 0x100, PlaceData(60, 100, ""));
  const auto before = DrawFrame();
  EXPECT_NE(At(before, 60, 90), At(plain, 60, 90));

  // A walk carries only the new x and y, without a name.
  const std::string walk = U32(140) + U32(100);
  thing->OnMainAction(1, walk.data(), static_cast<std::uint32_t>(walk.size()));
  const auto after = DrawFrame();
  EXPECT_EQ(At(after, 60, 90), At(plain, 60, 90));
  // The same colour at the new place shows that the figure moved and kept its look.
  EXPECT_EQ(At(after, 140, 90), At(before, 60, 90));
  // Only the new place is excused, so anything left around the old feet at x = 60 would be
  // counted.
  EXPECT_EQ(ChangesOutside(after, plain, {{140, 100}}), 0);

  // At x = -500 the figure and its label are both far left of the view, so the whole frame must
  // equal the plain one.
  const std::string away = U32(static_cast<std::uint32_t>(-500)) + U32(100);
  thing->OnMainAction(1, away.data(), static_cast<std::uint32_t>(away.size()));
  EXPECT_EQ(DrawFrame(), plain);
}

TEST_F(ThingFiguresTest, TheChatHearsWhichMapWasEnteredOnlyThroughG) {
  // The line comes from the view loaded in SetUp. ASSERT stops the test here, before an empty list
  // is indexed.
  ASSERT_EQ(m_chat.lines.size(), 1u);
  EXPECT_EQ(m_chat.lines[0].first, chat_channel::System);
  EXPECT_EQ(m_chat.lines[0].second, "进入地图：Meadow");

  // The chat is still installed in g_ChatHelper, so the null global is the only thing that can
  // keep this load silent.
  IMapView* withoutGlobal = LoadView(nullptr);
  ASSERT_NE(withoutGlobal, nullptr);
  EXPECT_EQ(m_chat.lines.size(), 1u);
  // TearDown releases only m_view, so this second view must be released here.
  withoutGlobal->Release();
}

}  // namespace
}  // namespace world_test
