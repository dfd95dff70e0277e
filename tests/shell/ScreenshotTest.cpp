/*
 * Follows a screenshot from its file name through the pixel conversion to the finished JPEG and
 * the chat message. The first tests call the helper functions directly. The last ones put a fake
 * canvas and chat in the globals, call TakeScreenshot and read the result back from a temporary
 * work directory, using a small JPEG header reader instead of a decoder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/Global.h"
#include "interfaces/Canvas.h"
#include "shell/ProcessState.h"
#include "shell/Screenshot.h"
#include "tests/shell/ShellWindowTestSupport.h"
#include "tests/support/TestDirectory.h"

namespace {

namespace fs = std::filesystem;
using shell_test::FakeChat;
using velmora::test::ReadFileBytes;
using velmora::test::TestDirectory;

// Five fields of two digits, padded with zeros: March 3, 14:05:09 becomes 0303140509. The year is
// left out, and the separators are backslashes even after a work directory written with a slash.
TEST(ScreenshotPathTest, NamesTheFileByMonthDayHourMinuteAndSecond) {
  plat::LocalTime time{};
  time.year = 2024;
  time.month = 3;
  time.day = 3;
  time.hour = 14;
  time.minute = 5;
  time.second = 9;
  EXPECT_EQ(ScreenshotPath("C:\\Game", time), "C:\\Game\\Screenshots\\screen_0303140509.jpg");
  time.month = 12;
  time.day = 31;
  time.hour = 23;
  time.minute = 59;
  time.second = 58;
  EXPECT_EQ(ScreenshotPath("/g", time), "/g\\Screenshots\\screen_1231235958.jpg");
}

// A five-bit channel v becomes v << 3 | (v & 7), so blue 6 gives 48 + 6 = 0x36. Green has six bits
// and becomes v << 2 | (v & 3), so 34 gives 136 + 2 = 0x8A. Full channels still reach 255.
TEST(WidenToBlueGreenRedTest, EachChannelRepeatsItsOwnLowBitsBelowItself) {
  struct Case {
    std::uint16_t pixel;
    std::uint8_t blue;
    std::uint8_t green;
    std::uint8_t red;
  };
  const Case cases[] = {
      {0x0000, 0x00, 0x00, 0x00},
      {0xFFFF, 0xFF, 0xFF, 0xFF},
      {0xF800, 0x00, 0x00, 0xFF},
      {0x07E0, 0x00, 0xFF, 0x00},
      {0x001F, 0xFF, 0x00, 0x00},
      // red 1 -> 00001'001, not 00001'000 (the top bits are not what repeats)
      {0x0800, 0x00, 0x00, 0x09},
      // red 16 -> 10000'000
      {0x8000, 0x00, 0x00, 0x80},
      // green 1 -> 000001'01, green 34 -> 100010'10
      {0x0020, 0x00, 0x05, 0x00},
      {0x0440, 0x00, 0x8A, 0x00},
      // blue 6 -> 00110'110
      {0x0006, 0x36, 0x00, 0x00},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> bytes = WidenToBlueGreenRed(&c.pixel, 1, 1);
    ASSERT_EQ(bytes.size(), 3u);
    EXPECT_EQ(bytes[0], c.blue) << std::hex << c.pixel;
    EXPECT_EQ(bytes[1], c.green) << std::hex << c.pixel;
    EXPECT_EQ(bytes[2], c.red) << std::hex << c.pixel;
  }
}

// Three pixels make a row of nine bytes, and the second row follows at once, without padding to a
// multiple of four. A red pixel comes out as 0, 0, 255.
TEST(WidenToBlueGreenRedTest, RowsRunTopToBottomPacked) {
  const std::uint16_t pixels[] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0xF800};  // 3 x 2
  const std::vector<std::uint8_t> expected = {0, 0, 255, 0, 255, 0, 255, 0, 0,
                                              255, 255, 255, 0, 0, 0, 0, 0, 255};
  EXPECT_EQ(WidenToBlueGreenRed(pixels, 3, 2), expected);
}

// A picture with its own pixels, standing in for the canvas's bitmap.
class FakeBitmap final : public IBitmap {
 public:
  // Fills the picture with a gradient, red growing to the right and green downwards. Dividing by
  // the full width or height keeps the values below 255.
  FakeBitmap(int width, int height) : width_(width), height_(height), pixels_(width * height) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        pixels_[static_cast<std::size_t>(y * width + x)] =
            Rgb565(x * 255 / width, y * 255 / height, 128);
      }
    }
  }
  bool Create(int, int) override { return false; }
  int GetWidth() override { return width_; }
  int GetHeight() override { return height_; }
  void DrawTo(ICanvas*, int, int, int) override {}
  bool CopyRect(int, int, int, int, SurfaceRef, int, int, int) override { return false; }
  bool LoadFromMemory(const void*, std::uint32_t) override { return false; }
  void Release() override {}
  void DrawText(ITTFont*, int, int, const char*, std::uint16_t, int) override {}
  std::uint16_t* GetPixels() override {
    // Whether the cursor thread could draw into the pixels while they are read.
    std::thread([this] {
      // Tried from another thread because a lock that its owner may enter again would let the
      // reading thread in and prove nothing. The join makes the result available before the pixels
      // are returned.
      cursorLockedWhileRead = !g_csCursor.TryEnter();
      // Left only when the try succeeded; otherwise the lock belongs to the thread that asked for
      // the pixels.
      if (!cursorLockedWhileRead) g_csCursor.Leave();
    }).join();
    return pixels_.data();
  }
  const std::uint8_t* GetAlpha() override { return nullptr; }

  bool cursorLockedWhileRead = false;

 private:
  int width_;
  int height_;
  std::vector<std::uint16_t> pixels_;
};

class FakeCanvas final : public ICanvas {
 public:
  explicit FakeCanvas(IBitmap* bitmap) : bitmap_(bitmap) {}
  int GetWidth() override { return bitmap_->GetWidth(); }
  int GetHeight() override { return bitmap_->GetHeight(); }
  void DrawText(int, int, const char*, std::uint16_t) override {}
  void DrawBitmap(int, int, IBitmap*, int) override {}
  void FillRect(const plat::Rect&, std::uint16_t, int, int) override {}
  std::uint16_t* GetRow(int) override { return nullptr; }
  void Release() override {}
  void SetBitmap(IBitmap* bitmap) override { bitmap_ = bitmap; }
  IBitmap* GetBitmap() override { return bitmap_; }
  bool BltToDC(plat::DeviceContextHandle, int, int, int, int, int, int) override { return false; }
  void Reset() override {}

 private:
  IBitmap* bitmap_;
};

// What a baseline JPEG's frame header and first quantisation table say.
struct JpegFacts {
  int width = 0;
  int height = 0;
  std::vector<int> samplingFactors;  // 0xHV per component
  int firstLuminanceQuantiser = 0;
};

// Walks the segments after the two-byte start marker. Each begins with 0xFF, a marker byte and a
// big-endian length. Data without the start marker gives facts that are all zero, and reading past
// the end throws through at().
JpegFacts ReadJpegFacts(const std::string& bytes) {
  JpegFacts facts;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes.at(i)); };
  if (bytes.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) return facts;
  std::size_t at = 2;
  while (at + 4 <= bytes.size() && byte(at) == 0xFF) {
    const int marker = byte(at + 1);
    const std::size_t length = static_cast<std::size_t>(byte(at + 2) << 8 | byte(at + 3));
    // Only the first table is used. Byte 4 of the segment holds the table's precision and number,
    // so its first value is at 5.
    if (marker == 0xDB && facts.firstLuminanceQuantiser == 0) {
      facts.firstLuminanceQuantiser = byte(at + 5);
    } else if (marker == 0xC0) {
      facts.height = byte(at + 5) << 8 | byte(at + 6);
      facts.width = byte(at + 7) << 8 | byte(at + 8);
      const int components = byte(at + 9);
      for (int c = 0; c < components; ++c) {
        // Each component takes three bytes from offset 10: its number, the sampling factors and
        // its table, which puts the factors at 11, 14 and 17.
        facts.samplingFactors.push_back(byte(at + 11 + static_cast<std::size_t>(c) * 3));
      }
    } else if (marker == 0xDA) {
      // Compressed data follows the scan header, and it can't be walked by segment lengths.
      break;
    }
    // The length includes its own two bytes but not the two of the marker.
    at += 2 + length;
  }
  return facts;
}

class TakeScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::snprintf(g.m_szWorkDir, sizeof g.m_szWorkDir, "%s", directory_.PathText().c_str());
    shell_test::InstallChat(&chat_);
  }
  // The globals point at objects that belong to the fixture or the test body, so they are reset
  // before those are gone.
  void TearDown() override {
    shell_test::InstallChat(nullptr);
    g.m_pCanvas = nullptr;
    g.m_szWorkDir[0] = '\0';
  }

  std::vector<fs::path> Screenshots() const {
    std::vector<fs::path> files;
    // Iterating over a folder that does not exist would throw, and its absence simply means no
    // screenshots.
    if (!fs::exists(directory_ / "Screenshots")) return files;
    for (const auto& entry : fs::directory_iterator(directory_ / "Screenshots")) {
      files.push_back(entry.path());
    }
    return files;
  }

  TestDirectory directory_;
  FakeChat chat_;
};

TEST_F(TakeScreenshotTest, WritesTheCanvasAsAQuality90JpegAndSaysWhere) {
  FakeBitmap bitmap(800, 600);
  FakeCanvas canvas(&bitmap);
  g.m_pCanvas = &canvas;
  TakeScreenshot();

  const std::vector<fs::path> files = Screenshots();
  ASSERT_EQ(files.size(), 1u);
  const std::string name = files[0].filename().string();
  ASSERT_EQ(name.size(), std::strlen("screen_0303140509.jpg")) << name;
  EXPECT_EQ(name.rfind("screen_", 0), 0u) << name;
  // Ten digits follow the seven characters of the prefix, so the first other character is the dot
  // at 17.
  EXPECT_EQ(name.find_first_not_of("0123456789", 7), 17u) << name;

  const JpegFacts facts = ReadJpegFacts(ReadFileBytes(files[0]));
  EXPECT_EQ(facts.width, 800);
  EXPECT_EQ(facts.height, 600);
  // The first component is sampled twice in both directions and the two colour components once, so
  // colour is stored at half the width and height.
  EXPECT_EQ(facts.samplingFactors, (std::vector<int>{0x22, 0x11, 0x11}));
  // The standard luminance table's first entry, 16, scaled for quality 90.
  EXPECT_EQ(facts.firstLuminanceQuantiser, 3);
  EXPECT_TRUE(bitmap.cursorLockedWhileRead);

  ASSERT_EQ(chat_.messages.size(), 1u);
  EXPECT_EQ(chat_.messages[0].channel, 2);
  // The message shows the path with backslashes, as ScreenshotPath builds it, while the file
  // itself is found in the Screenshots subfolder.
  const std::string path = directory_.PathText() + "\\Screenshots\\" + name;
  EXPECT_EQ(chat_.messages[0].text, "屏幕已保存至" + path);
}

// A null canvas skips the writing only. The text is compared by its beginning, since the time in
// the file name is not known here.
TEST_F(TakeScreenshotTest, WithoutAPictureNoFileIsWrittenButTheMessageStillComes) {
  g.m_pCanvas = nullptr;
  TakeScreenshot();
  EXPECT_TRUE(Screenshots().empty());
  ASSERT_EQ(chat_.messages.size(), 1u);
  EXPECT_EQ(chat_.messages[0].text.rfind("屏幕已保存至", 0), 0u);
}

}  // namespace
