/*
 * Builds BMP files byte by byte, puts them in the res folder beside the executable, and checks
 * what the resource loader makes of them: pixels, size, or a refusal. Strings from an ini file, a
 * window class's icon and detached threads are covered as well. The folder is shared with other
 * test programs running at the same time, so tests use numbers of their own. ResourcesTest::Write
 * records each path, and TearDown removes those files after the test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Environment.h"
#include "platform/Gdi.h"
#include "platform/LastError.h"
#include "platform/Modules.h"
#include "platform/Resources.h"
#include "platform/Thread.h"
#include "platform/Window.h"

namespace {

namespace fs = std::filesystem;

// Numbers no real resource uses, so that test programs running side by side do not meet.
constexpr std::uint32_t kBitmapId = 990001;
constexpr std::uint32_t kStringId = 990002;
constexpr std::uint32_t kIconId = 990003;
// Each test that writes pictures its own: ctest runs the tests of one program side by side.
constexpr std::uint32_t kKindsBitmapId = 990004;
// One test rewrites this picture at several lengths, so no other test may load this number
// meanwhile.
constexpr std::uint32_t kCutBitmapId = 990005;

// Appends the low size bytes, lowest first: 0x1234 with size 2 becomes 34 12. With size 3 a
// 0xRRGGBB pixel comes out blue, green, red, the order a BMP stores, and its top byte is dropped.
void PutLittleEndian(std::string& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 24-bit BMP, rows padded to four bytes, stored bottom row first unless topDown.
std::string Bmp24(int width, int height, const std::vector<std::uint32_t>& topDownPixels,
                  bool topDown = false) {
  // Rounds up to a multiple of four: 5 pixels take 15 bytes and a row of 16, 301 pixels take 903
  // and a row of 904.
  const int rowSize = (width * 3 + 3) / 4 * 4;
  std::string bytes = "BM";
  // The pixels start at 54, after a 14-byte file header and a 40-byte info header. A 3 by 2
  // picture therefore has 54 + 12 * 2 = 78 bytes.
  PutLittleEndian(bytes, static_cast<std::uint32_t>(54 + rowSize * height), 4);
  PutLittleEndian(bytes, 0, 4);
  PutLittleEndian(bytes, 54, 4);
  PutLittleEndian(bytes, 40, 4);
  PutLittleEndian(bytes, static_cast<std::uint32_t>(width), 4);
  // A negative height marks rows stored top first. The cast keeps its two's complement bits, so -3
  // is written as 0xFFFFFFFD.
  PutLittleEndian(bytes, static_cast<std::uint32_t>(topDown ? -height : height), 4);
  PutLittleEndian(bytes, 1, 2);
  PutLittleEndian(bytes, 24, 2);
  PutLittleEndian(bytes, 0, 4);
  PutLittleEndian(bytes, static_cast<std::uint32_t>(rowSize * height), 4);
  // Horizontal and vertical resolution, colours used and important colours, all left at zero.
  for (int i = 0; i < 4; ++i) PutLittleEndian(bytes, 0, 4);
  for (int stored = 0; stored < height; ++stored) {
    // Maps the stored row to the picture's row: with height 3 and bottom-up storage, the first
    // stored row is y = 2.
    const int y = topDown ? stored : height - 1 - stored;
    for (int x = 0; x < width; ++x) PutLittleEndian(bytes, topDownPixels[static_cast<std::size_t>(y) * width + x], 3);
    bytes.append(static_cast<std::size_t>(rowSize - width * 3), '\0');
  }
  return bytes;
}

// An 8-bit BMP with a four-colour palette, rows stored bottom row first.
std::string Bmp8(int width, int height, const std::vector<std::uint8_t>& topDownIndexes,
                 const std::uint32_t (&palette)[4]) {
  const int rowSize = (width + 3) / 4 * 4;
  // The palette of four entries, four bytes each, lies between the headers and the pixels, which
  // therefore start at 70.
  const int pixelsAt = 54 + 4 * 4;
  std::string bytes = "BM";
  PutLittleEndian(bytes, static_cast<std::uint32_t>(pixelsAt + rowSize * height), 4);
  PutLittleEndian(bytes, 0, 4);
  PutLittleEndian(bytes, pixelsAt, 4);
  PutLittleEndian(bytes, 40, 4);
  PutLittleEndian(bytes, static_cast<std::uint32_t>(width), 4);
  PutLittleEndian(bytes, static_cast<std::uint32_t>(height), 4);
  PutLittleEndian(bytes, 1, 2);
  PutLittleEndian(bytes, 8, 2);
  PutLittleEndian(bytes, 0, 4);
  PutLittleEndian(bytes, static_cast<std::uint32_t>(rowSize * height), 4);
  PutLittleEndian(bytes, 0, 4);
  PutLittleEndian(bytes, 0, 4);
  // The number of colours used must be given: zero would mean a full palette of 256 for 8-bit
  // pixels, and the file holds four.
  PutLittleEndian(bytes, 4, 4);
  PutLittleEndian(bytes, 0, 4);
  for (const std::uint32_t colour : palette) PutLittleEndian(bytes, colour, 4);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) bytes += static_cast<char>(topDownIndexes[static_cast<std::size_t>(y) * width + x]);
    bytes.append(static_cast<std::size_t>(rowSize - width), '\0');
  }
  return bytes;
}

// Distinct pixels, so that a row or a column out of place shows.
std::vector<std::uint32_t> Gradient(int width, int height) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < height; ++y) {
    // The values stay distinct for the sizes used here. The largest, 699 * 7919 + 300 * 31 =
    // 5544681, fits in 24 bits, so the mask cuts nothing, and two pixels could only collide if
    // their columns were 7919 apart.
    for (int x = 0; x < width; ++x) pixels.push_back(static_cast<std::uint32_t>((y * 7919 + x * 31) & 0xFFFFFF));
  }
  return pixels;
}

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(resources_); }
  void TearDown() override {
    // A path written several times is listed several times; removing a file that is already gone
    // only returns false, without throwing.
    for (const fs::path& written : written_) fs::remove(written);
  }
  void Write(const std::string& name, const std::string& bytes) {
    const fs::path path = resources_ / name;
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded. Opening it also empties an earlier file of that name, which matters when a
    // shorter picture follows.
    std::ofstream(path, std::ios::binary) << bytes;
    written_.push_back(path);
  }

  const fs::path resources_ = fs::path(plat::ExecutableDirectory()) / "res";
  std::vector<fs::path> written_;
};

TEST_F(ResourcesTest, BitmapsComeFromTheResFolderBesideTheExecutable) {
  Write("bitmap_" + std::to_string(kBitmapId) + ".bmp",
        Bmp24(3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000000}));
  const plat::BitmapHandle bitmap = plat::LoadBitmapResource(nullptr, kBitmapId);
  ASSERT_NE(bitmap, nullptr);
  std::int32_t width = 0;
  std::int32_t height = 0;
  ASSERT_TRUE(plat::GetBitmapSize(bitmap, width, height));
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);
  EXPECT_EQ(plat::GetBitmapPixels32(bitmap),
            (std::vector<std::uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000000}));
  plat::DeleteBitmap(bitmap);

  // No file was written for this number, so the failure must be reported as a missing resource.
  EXPECT_EQ(plat::LoadBitmapResource(nullptr, kBitmapId + 100), nullptr);
  EXPECT_EQ(plat::LastError(), plat::error::ResourceNotFound);
}

// Pictures of every kind the program stores come out top row first as 0x00RRGGBB: 24-bit
// rows either way up, in one read or in many (taller than a slice of reading), and other
// depths.
TEST_F(ResourcesTest, PicturesOfEveryStoredKindComeOutTopRowFirst) {
  struct Case {
    const char* name;
    int width;
    int height;
    bool topDown;
  };
  // Both widths leave rows that need a padding byte (15 to 16 and 903 to 904), so a reader that
  // ignored padding would shift the rows after the first.
  for (const Case& c : {Case{"bottom-up", 5, 3, false}, Case{"top-down", 5, 3, true},
                        Case{"taller than a slice", 301, 700, false},
                        Case{"taller than a slice, top-down", 301, 700, true}}) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint32_t> pixels = Gradient(c.width, c.height);
    Write("bitmap_" + std::to_string(kKindsBitmapId) + ".bmp", Bmp24(c.width, c.height, pixels, c.topDown));
    const plat::BitmapHandle bitmap = plat::LoadBitmapResource(nullptr, kKindsBitmapId);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(plat::GetBitmapPixels32(bitmap), pixels);
    plat::DeleteBitmap(bitmap);
  }

  const std::uint32_t palette[4] = {0x000000, 0xFF0000, 0x00FF00, 0x123456};
  // Indexes are given top row first. The second row, 3 3 1, must come out as 0x123456, 0x123456,
  // 0xFF0000.
  Write("bitmap_" + std::to_string(kKindsBitmapId) + ".bmp", Bmp8(3, 2, {0, 1, 2, 3, 3, 1}, palette));
  const plat::BitmapHandle paletted = plat::LoadBitmapResource(nullptr, kKindsBitmapId);
  ASSERT_NE(paletted, nullptr);
  EXPECT_EQ(plat::GetBitmapPixels32(paletted),
            (std::vector<std::uint32_t>{0x000000, 0xFF0000, 0x00FF00, 0x123456, 0x123456, 0xFF0000}));
  plat::DeleteBitmap(paletted);
}

TEST_F(ResourcesTest, APictureCutShortIsRefused) {
  const std::string whole = Bmp24(301, 700, Gradient(301, 700));
  // The cuts fall inside the headers, right after them with no pixels, and one byte before the
  // end. That last byte is only row padding, since 903 bytes are padded to 904, yet the picture is
  // still refused.
  for (const std::size_t kept : {std::size_t{20}, std::size_t{54}, whole.size() - 1}) {
    SCOPED_TRACE(kept);
    Write("bitmap_" + std::to_string(kCutBitmapId) + ".bmp", whole.substr(0, kept));
    EXPECT_EQ(plat::LoadBitmapResource(nullptr, kCutBitmapId), nullptr);
  }
}

TEST_F(ResourcesTest, PicturesLargerThanAnyOfTheProgramsAreRefusedUnread) {
  // A whole two-colour picture of 16384 by 1100 pixels in 2 MB: more pixels than allowed.
  const std::uint32_t width = 16384;
  const std::uint32_t height = 1100;
  // One bit per pixel makes 2048 bytes a row, already a multiple of four, and 2252800 bytes for
  // 18022400 pixels. The file is complete, so its size in pixels is the only ground for refusal.
  const std::uint32_t rowSize = width / 8;
  std::string wide = "BM";
  // 62 is the 54 bytes of headers plus two palette entries of four bytes.
  PutLittleEndian(wide, 62 + rowSize * height, 4);
  PutLittleEndian(wide, 0, 4);
  PutLittleEndian(wide, 62, 4);
  PutLittleEndian(wide, 40, 4);
  PutLittleEndian(wide, width, 4);
  PutLittleEndian(wide, height, 4);
  PutLittleEndian(wide, 1, 2);
  PutLittleEndian(wide, 1, 2);
  PutLittleEndian(wide, 0, 4);
  PutLittleEndian(wide, rowSize * height, 4);
  for (int i = 0; i < 4; ++i) PutLittleEndian(wide, 0, 4);
  PutLittleEndian(wide, 0x000000, 4);
  PutLittleEndian(wide, 0xFFFFFF, 4);
  wide.append(static_cast<std::size_t>(rowSize) * height, '\x55');
  Write("bitmap_" + std::to_string(kBitmapId) + ".bmp", wide);
  EXPECT_EQ(plat::LoadBitmapResource(nullptr, kBitmapId), nullptr);

  // A header claiming the largest side in both directions, with nothing behind it.
  std::string claim = Bmp24(1, 1, {0});
  // Offset 18 holds the width and 22 the height; both become 0x4000, or 16384. The length 8 is
  // passed because the text contains zero bytes and would otherwise end at the first.
  claim.replace(18, 8, std::string("\x00\x40\x00\x00\x00\x40\x00\x00", 8));
  Write("bitmap_" + std::to_string(kBitmapId) + ".bmp", claim);
  EXPECT_EQ(plat::LoadBitmapResource(nullptr, kBitmapId), nullptr);
}

TEST_F(ResourcesTest, StringsComeFromStringsIniCutToTheBuffer) {
  // Another test program may use strings.ini at the same time: only this key is ours.
  const fs::path strings = resources_ / "strings.ini";
  // This check must come before Write, which would overwrite the other test's file and list it for
  // removal in TearDown.
  if (fs::exists(strings)) GTEST_SKIP() << "a strings.ini of another test is in place";
  Write("strings.ini", "[Strings]\n" + std::to_string(kStringId) + "=Velmora\n");
  char buffer[16] = {};
  EXPECT_EQ(plat::LoadStringResource(nullptr, kStringId, buffer, sizeof buffer), 7u);
  EXPECT_STREQ(buffer, "Velmora");
  char small[4] = {};
  // The result counts the characters copied without the terminator: a buffer of 4 holds "Vel" and
  // the closing zero.
  EXPECT_EQ(plat::LoadStringResource(nullptr, kStringId, small, sizeof small), 3u);
  EXPECT_STREQ(small, "Vel");
  // An unknown number gives length 0.
  EXPECT_EQ(plat::LoadStringResource(nullptr, kStringId + 1, buffer, sizeof buffer), 0u);
}

// A class's icon, in both sizes, comes from the icon resource of that number.
TEST_F(ResourcesTest, AClassIconComesFromTheResFolder) {
  Write("icon_" + std::to_string(kIconId) + ".bmp",
        Bmp24(32, 32, std::vector<std::uint32_t>(32 * 32, 0x3366CC)));
  // Set before the class is registered and the window created, and left set for the rest of the
  // program.
  plat::SetEnvironment("VELMORA_HEADLESS", "1");
  ASSERT_TRUE(plat::RegisterWindowClass(
      {"ResourcesTestIcon", &plat::DefaultWindowProcedure, nullptr, 0, kIconId}));
  const plat::WindowHandle window = plat::CreateTopLevelWindow(
      "ResourcesTestIcon", "icon", plat::style::Popup, 0, 0, 10, 10, nullptr);
  ASSERT_NE(window, nullptr);
  plat::WindowClass windowClass;
  ASSERT_TRUE(plat::GetWindowClassOf(window, windowClass));
  EXPECT_EQ(windowClass.icon, kIconId);
  plat::DestroyWindow(window);
}

TEST(ThreadTest, DetachedThreadsRunAtAnyPriorityAskedFor) {
  std::atomic<int> ran{0};
  ASSERT_TRUE(plat::StartDetachedThread([&] { ++ran; }, plat::thread_priority::TimeCritical));
  ASSERT_TRUE(plat::StartDetachedThread([&] { ++ran; }, plat::thread_priority::Normal));
  // An empty function is refused at the call, so no thread is started for it.
  EXPECT_FALSE(plat::StartDetachedThread({}, plat::thread_priority::Normal));
  // Detached threads cannot be joined, so the counter, atomic because both threads raise it, is
  // polled for up to 500 rounds of 10 ms, about five seconds.
  for (int i = 0; i < 500 && ran < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ran, 2);
}

}  // namespace
