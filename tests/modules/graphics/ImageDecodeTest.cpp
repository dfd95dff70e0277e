/*
 * Feeds BMP and TGA files built in memory to LoadFromMemory and checks the decoded 5-6-5 pixels,
 * the alpha channel and the refusal of bad input. Valid files come from BmpFile and TgaFile, and
 * the damaged ones are made by cutting those or overwriting header fields at fixed offsets. Where
 * a load is refused, the tests check that the bitmap keeps its former size or pixels, so a decoder
 * has to finish its checks before it replaces anything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "interfaces/Canvas.h"
#include "tests/modules/graphics/GraphicsFixtures.h"

namespace {

using graphics_test::BitmapPtr;
using graphics_test::BmpFile;
using graphics_test::CanvasLibrary;
using graphics_test::Rgba;
using graphics_test::TgaFile;

// Three by two, top row first: red, green, blue / white, black, a grey that 5-6-5 keeps.
const std::vector<Rgba> kPicture{{255, 0, 0},     {0, 255, 0}, {0, 0, 255},
                                 {255, 255, 255}, {0, 0, 0},   {132, 130, 132}};
// The same six pixels in the same order as the picture above. The grey packs to 16, 32, 16, which
// is 0x8410.
const std::vector<std::uint16_t> kPicture565{0xF800, 0x07E0, 0x001F,
                                             0xFFFF, 0x0000, Rgb565(132, 130, 132)};

bool Load(IBitmap& bitmap, const std::string& file) {
  return bitmap.LoadFromMemory(file.data(), static_cast<std::uint32_t>(file.size()));
}

std::vector<std::uint16_t> Pixels(IBitmap& bitmap) {
  return {bitmap.GetPixels(), bitmap.GetPixels() + bitmap.GetWidth() * bitmap.GetHeight()};
}

// The name appears in the trace of a failure, since the file bytes would say little.
struct FileCase {
  const char* name;
  std::string file;
};

TEST(ImageDecodeTest, EveryAcceptedFormatGivesThePictureTopRowFirst) {
  // Five bits of green lose the grey's lowest green bits: 130 is stored as 16 of 31, which
  // widens to 132.
  std::vector<std::uint16_t> fiveBitGreen = kPicture565;
  // The widened green shows in the result: 132 >> 2 is 33, where the original 130 gives 32. The
  // other colours use just 0 and 255, which survive five bits unchanged.
  fiveBitGreen[5] = Rgb565(132, 132, 132);
  const struct {
    const char* name;
    std::string file;
    // A reference, so both expected vectors have to outlive the table.
    const std::vector<std::uint16_t>& expected;
  } cases[] = {
      {"bmp 24 bottom-up (rows padded)", BmpFile(3, 2, 24, kPicture), kPicture565},
      {"bmp 24 top-down", BmpFile(3, 2, 24, kPicture, true), kPicture565},
      {"bmp 32", BmpFile(3, 2, 32, kPicture), kPicture565},
      {"bmp 16 5-5-5", BmpFile(3, 2, 16, kPicture), fiveBitGreen},
      {"bmp 16 5-6-5 bit fields", BmpFile(3, 2, 16, kPicture, false, true), kPicture565},
      {"tga 24", TgaFile(3, 2, 24, kPicture), kPicture565},
      {"tga 24 top-down", TgaFile(3, 2, 24, kPicture, false, true), kPicture565},
      {"tga 24 run-length", TgaFile(3, 2, 24, kPicture, true), kPicture565},
      {"tga 32 run-length", TgaFile(3, 2, 32, kPicture, true), kPicture565},
      {"tga 16", TgaFile(3, 2, 16, kPicture), fiveBitGreen},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    BitmapPtr bitmap = CanvasLibrary::Get().NewBitmap();
    ASSERT_TRUE(Load(*bitmap, test.file));
    EXPECT_EQ(bitmap->GetWidth(), 3);
    EXPECT_EQ(bitmap->GetHeight(), 2);
    EXPECT_EQ(Pixels(*bitmap), test.expected);
  }
}

TEST(ImageDecodeTest, RunLengthPacketsMayCrossRows) {
  std::vector<Rgba> stripes(5 * 4, Rgba{10, 20, 30});
  // Pixels 7 to 12 run from the middle of row 1 to the middle of row 2. The file is bottom-up, so
  // its runs are 5, 3, 4, 3 and 5 pixels long, and the run of four covers the end of picture row 2
  // and the start of row 1.
  for (int i = 7; i < 13; ++i) stripes[i] = Rgba{200, 100, 0};
  BitmapPtr bitmap = CanvasLibrary::Get().NewBitmap();
  ASSERT_TRUE(Load(*bitmap, TgaFile(5, 4, 24, stripes, true)));
  std::vector<std::uint16_t> expected;
  for (const Rgba& pixel : stripes) expected.push_back(Rgb565(pixel.red, pixel.green, pixel.blue));
  EXPECT_EQ(Pixels(*bitmap), expected);
}

// The one bitmap is loaded four times on purpose: each load has to replace what the one before
// left, including an alpha channel that no longer applies.
TEST(ImageDecodeTest, AnAlphaChannelIsKeptOnlyWhenItSaysSomething) {
  std::vector<Rgba> translucent = kPicture;
  translucent[0].alpha = 0;
  translucent[1].alpha = 77;
  std::vector<Rgba> unfilled = kPicture;
  // The fourth byte is zero throughout, unlike in the translucent picture, where a single zero
  // stands among other values and is kept.
  for (Rgba& pixel : unfilled) pixel.alpha = 0;

  BitmapPtr bitmap = CanvasLibrary::Get().NewBitmap();
  ASSERT_TRUE(Load(*bitmap, BmpFile(3, 2, 32, translucent)));
  ASSERT_NE(bitmap->GetAlpha(), nullptr);
  EXPECT_EQ(bitmap->GetAlpha()[0], 0);
  EXPECT_EQ(bitmap->GetAlpha()[1], 77);
  EXPECT_EQ(bitmap->GetAlpha()[2], 255);

  ASSERT_TRUE(Load(*bitmap, TgaFile(3, 2, 32, translucent)));
  ASSERT_NE(bitmap->GetAlpha(), nullptr);
  EXPECT_EQ(bitmap->GetAlpha()[1], 77);

  // Writers that leave the fourth byte zero mean an opaque picture.
  ASSERT_TRUE(Load(*bitmap, BmpFile(3, 2, 32, unfilled)));
  // The load before left a channel here, so null also shows that the old one was dropped.
  EXPECT_EQ(bitmap->GetAlpha(), nullptr);
  EXPECT_EQ(Pixels(*bitmap), kPicture565);
  ASSERT_TRUE(Load(*bitmap, BmpFile(3, 2, 24, kPicture)));
  EXPECT_EQ(bitmap->GetAlpha(), nullptr);
}

// Overwrites four bytes in place, lowest first, and leaves the length alone. The offset plus four
// must lie within the file.
void PutU32(std::string& file, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) file[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void PutU16(std::string& file, std::size_t at, std::uint32_t value) {
  file[at] = static_cast<char>(value & 0xFF);
  file[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// Builds files that must be refused, each from a valid one with a single fault. In the BMP, offset
// 10 holds the start of the pixels, 14 the header size, 18 the width, 22 the height, 28 the bits
// per pixel and 30 the compression. In the TGA, offsets 0 to 2 hold the id length, colour map type
// and image type, 12 and 14 the size, and 16 the bits per pixel.
std::vector<FileCase> MalformedFiles() {
  const std::string bmp = BmpFile(3, 2, 24, kPicture);
  const std::string tga = TgaFile(3, 2, 24, kPicture);
  const std::string rle = TgaFile(3, 2, 24, kPicture, true);
  std::vector<FileCase> cases{
      {"empty", ""},
      {"bmp magic only", "BM"},
      {"bmp one byte short", bmp.substr(0, bmp.size() - 1)},
      {"tga one byte short", tga.substr(0, tga.size() - 1)},
      {"tga header only", tga.substr(0, 18)},
      {"tga run-length one byte short", rle.substr(0, rle.size() - 1)},
  };
  // The file comes in by value, so a patch changes a copy and the next case starts from the intact
  // file again.
  const auto patched = [&](const char* name, std::string file, auto patch) {
    patch(file);
    cases.push_back({name, std::move(file)});
  };
  // Here the missing data is the fault: a row would need 49152 bytes, and the whole file has 78.
  patched("bmp huge width", bmp, [](std::string& f) { PutU32(f, 18, 16384); });
  patched("bmp width beyond limit", bmp, [](std::string& f) { PutU32(f, 18, 16385); });
  patched("bmp zero width", bmp, [](std::string& f) { PutU32(f, 18, 0); });
  // Read as a signed number this is -3.
  patched("bmp negative width", bmp, [](std::string& f) { PutU32(f, 18, 0xFFFFFFFD); });
  // The smallest 32-bit integer has no positive counterpart, so it cannot be turned into a
  // top-down height by negating it.
  patched("bmp smallest height", bmp, [](std::string& f) { PutU32(f, 22, 0x80000000); });
  // Adding the 24 bytes of pixels wraps around to 8 in 32 bits, which would pass a careless
  // comparison with the file size.
  patched("bmp pixels offset past the end", bmp, [](std::string& f) { PutU32(f, 10, 0xFFFFFFF0); });
  patched("bmp header size past the end", bmp, [](std::string& f) { PutU32(f, 14, 0x7FFFFFFF); });
  patched("bmp header too short", bmp, [](std::string& f) { PutU32(f, 14, 12); });
  patched("bmp 8 bits", bmp, [](std::string& f) { PutU16(f, 28, 8); });
  patched("bmp run-length compression", bmp, [](std::string& f) { PutU32(f, 30, 1); });
  patched("bmp bit fields with 24 bits", bmp, [](std::string& f) { PutU32(f, 30, 3); });
  patched("tga huge size", rle, [](std::string& f) {
    PutU16(f, 12, 16000);
    PutU16(f, 14, 16000);
  });
  patched("tga zero height", tga, [](std::string& f) { PutU16(f, 14, 0); });
  patched("tga colour-mapped", tga, [](std::string& f) { f[2] = 1; });
  patched("tga colour map type 2", tga, [](std::string& f) { f[1] = 2; });
  patched("tga 8 bits", tga, [](std::string& f) { f[16] = 8; });
  patched("tga id past the end", tga, [](std::string& f) { f[0] = static_cast<char>(255); });
  // A map of 1000 entries of 24 bits takes 3000 bytes, far more than the 36 bytes of this file.
  patched("tga colour map past the end", tga, [](std::string& f) {
    f[1] = 1;
    PutU16(f, 5, 1000);
    f[7] = 24;
  });
  // A run of 128 where only 6 pixels are left.
  patched("tga run past the picture", rle, [](std::string& f) { f[18] = static_cast<char>(0xFF); });
  return cases;
}

TEST(ImageDecodeTest, MalformedDataFailsAndLeavesTheBitmapAsItWas) {
  for (const FileCase& test : MalformedFiles()) {
    SCOPED_TRACE(test.name);
    // The size and the fill differ from the picture in the files, so a partly applied load would
    // be noticed.
    BitmapPtr bitmap = CanvasLibrary::Get().NewBitmap(2, 2, 0x1234);
    EXPECT_FALSE(Load(*bitmap, test.file));
    EXPECT_EQ(bitmap->GetWidth(), 2);
    EXPECT_EQ(bitmap->GetHeight(), 2);
    EXPECT_EQ(bitmap->GetPixels()[3], 0x1234);
  }
  BitmapPtr bitmap = CanvasLibrary::Get().NewBitmap();
  EXPECT_FALSE(bitmap->LoadFromMemory(nullptr, 100));
}

// A TGA of one colour in run-length packets of 128 pixels: a few bytes for a large picture.
std::string OneColourRunLengthTga(int width, int height) {
  std::string file = TgaFile(1, 1, 24, {Rgba{10, 20, 30}}, true);
  PutU16(file, 12, static_cast<std::uint32_t>(width));
  PutU16(file, 14, static_cast<std::uint32_t>(height));
  // Keeps the 18-byte header and drops the packet of the single pixel, since the packets for the
  // new size are written below.
  file.resize(18);
  const std::int64_t pixels = std::int64_t{width} * height;
  for (std::int64_t done = 0; done < pixels; done += 128) {
    // The last packet covers just what is left; a full one has the header 0xFF, for 128 pixels.
    file += static_cast<char>(0x80 | (std::min<std::int64_t>(pixels - done, 128) - 1));
    // The pixel is stored blue, green, red: 30, 20, 10.
    file += std::string("\x1E\x14\x0A", 3);
  }
  return file;
}

// The limit applies to the product of the sides. 4096 by 4096 is 16777216 pixels and passes, while
// one more row is refused although both sides are allowed on their own. The packets cover the
// whole picture, so missing data can't be the reason.
TEST(ImageDecodeTest, PicturesBeyondTheLimitAreRefusedWhateverTheirData) {
  BitmapPtr bitmap = CanvasLibrary::Get().NewBitmap();
  // Sixteen million pixels is the most a picture may have.
  ASSERT_TRUE(Load(*bitmap, OneColourRunLengthTga(4096, 4096)));
  EXPECT_EQ(bitmap->GetWidth(), 4096);
  EXPECT_EQ(bitmap->GetPixels()[4096 * 4096 - 1], Rgb565(10, 20, 30));
  // Two megabytes of packets that would unfold to 67 million pixels.
  EXPECT_FALSE(Load(*bitmap, OneColourRunLengthTga(8192, 8192)));
  EXPECT_FALSE(Load(*bitmap, OneColourRunLengthTga(4096, 4097)));
  EXPECT_EQ(bitmap->GetWidth(), 4096);
}

// Tries each shorter length from zero up. For the first file this includes a cut that loses
// nothing but padding: a row of five pixels takes 15 bytes and is stored in 16.
TEST(ImageDecodeTest, EveryCutOfAValidFileIsRefused) {
  // Run under the address sanitizer this also shows that nothing is read past the data.
  const std::string files[] = {BmpFile(5, 3, 24, std::vector<Rgba>(15, Rgba{1, 2, 3})),
                               BmpFile(2, 2, 16, std::vector<Rgba>(4), false, true),
                               TgaFile(4, 3, 32, std::vector<Rgba>(12, Rgba{9, 9, 9, 9}), true),
                               TgaFile(4, 3, 24, std::vector<Rgba>(12))};
  BitmapPtr bitmap = CanvasLibrary::Get().NewBitmap();
  for (const std::string& file : files) {
    for (std::size_t length = 0; length < file.size(); ++length) {
      // The cut gets a buffer of its own that ends where the data ends. A pointer into the full
      // file would let a read past the given length go unnoticed.
      const std::vector<char> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
      EXPECT_FALSE(bitmap->LoadFromMemory(cut.data(), static_cast<std::uint32_t>(cut.size())))
          << "length " << length << " of " << file.size();
    }
    // The complete file must load, which shows that the refusals came from the cutting.
    EXPECT_TRUE(Load(*bitmap, file));
  }
}

}  // namespace
