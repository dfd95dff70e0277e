/*
 * Holds a picture in memory, draws simple shapes and block letters into it and saves it as a
 * 24-bit BMP. The shapes and the text end in Picture::Set, which drops pixels outside the picture,
 * so callers may draw across its edges. Shade and Mix derive colours for the painters, and SaveBmp
 * assembles the whole file in memory before writing it.
 */
#include "tools/resgen/Picture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace resgen {
namespace {

int Clamp(int value) { return std::clamp(value, 0, 255); }

void PutLittleEndian(std::vector<char>& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

struct Glyph {
  char letter;
  std::array<const char*, 7> rows;
};

// Only the letters the pictures use.
constexpr Glyph kGlyphs[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'V', {"#   #", "#   #", "#   #", " # # ", " # # ", "  #  ", "  #  "}},
};

// Returns null for a letter missing from the table; a new title letter needs a glyph above, or
// DrawText leaves a gap.
const Glyph* FindGlyph(char letter) {
  for (const Glyph& glyph : kGlyphs) {
    if (glyph.letter == letter) return &glyph;
  }
  return nullptr;
}

// Five columns of the glyph and one blank column.
constexpr int kGlyphAdvance = 6;

}  // namespace

// Adds the same amount to all three channels, each held within 0 to 255: {206, 164, 72} with 60
// becomes {255, 224, 132}.
Colour Shade(Colour colour, int amount) {
  return {Clamp(colour.red + amount), Clamp(colour.green + amount), Clamp(colour.blue + amount)};
}

// The weight runs from 0, which gives a, to 256, which gives b. Halfway, at 128, 86 and 52 give
// 69.
Colour Mix(Colour a, Colour b, int weight) {
  return {(a.red * (256 - weight) + b.red * weight) / 256,
          (a.green * (256 - weight) + b.green * weight) / 256,
          (a.blue * (256 - weight) + b.blue * weight) / 256};
}

// The sizes must not be negative, since the conversion to size_t would turn them into huge counts.
Picture::Picture(int width, int height, Colour fill)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

void Picture::Set(int x, int y, Colour colour) {
  if (Contains(x, y)) pixels_[Index(x, y)] = colour;
}

// Right and bottom are exclusive, so rectangles that share a side do not overlap, and an empty or
// reversed range paints nothing.
void Picture::FillRect(int left, int top, int right, int bottom, Colour colour) {
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) Set(x, y, colour);
  }
}

// The centre pixel is extra, so a circle is 2 * radius + 1 pixels across.
void Picture::FillCircle(int centreX, int centreY, int radius, Colour colour) {
  for (int y = -radius; y <= radius; ++y) {
    for (int x = -radius; x <= radius; ++x) {
      if (x * x + y * y <= radius * radius) Set(centreX + x, centreY + y, colour);
    }
  }
}

void Picture::SaveBmp(const std::filesystem::path& path) const {
  // BMP rows are padded to a multiple of 4 bytes: 290 pixels take 870 bytes, rounded up to 872.
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width_) * 3 + 3) & ~3u;
  const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height_);
  std::vector<char> bytes;
  bytes.reserve(54 + imageBytes);
  bytes.push_back('B');
  bytes.push_back('M');
  // The file header of 14 bytes and the info header of 40 make 54, which is also the offset of the
  // pixels written below.
  PutLittleEndian(bytes, 54 + imageBytes, 4);
  PutLittleEndian(bytes, 0, 4);
  PutLittleEndian(bytes, 54, 4);
  PutLittleEndian(bytes, 40, 4);
  PutLittleEndian(bytes, static_cast<std::uint32_t>(width_), 4);
  PutLittleEndian(bytes, static_cast<std::uint32_t>(height_), 4);  // bottom row first
  PutLittleEndian(bytes, 1, 2);
  PutLittleEndian(bytes, 24, 2);
  PutLittleEndian(bytes, 0, 4);  // uncompressed
  PutLittleEndian(bytes, imageBytes, 4);
  PutLittleEndian(bytes, 2835, 4);  // 72 dots per inch
  PutLittleEndian(bytes, 2835, 4);
  PutLittleEndian(bytes, 0, 4);
  PutLittleEndian(bytes, 0, 4);
  // The positive height in the header means the rows are stored from the bottom up, with each
  // pixel as blue, green, red.
  for (int y = height_ - 1; y >= 0; --y) {
    for (int x = 0; x < width_; ++x) {
      const Colour colour = At(x, y);
      bytes.push_back(static_cast<char>(colour.blue));
      bytes.push_back(static_cast<char>(colour.green));
      bytes.push_back(static_cast<char>(colour.red));
    }
    for (std::uint32_t pad = static_cast<std::uint32_t>(width_) * 3; pad < rowBytes; ++pad) {
      bytes.push_back(0);
    }
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream does not throw by itself; a file that failed to open is caught here too, because
  // the write leaves it in a failed state.
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

void DrawText(Picture& picture, int x, int y, const char* text, int scale, Colour colour) {
  // The position moves on in the loop header, so a letter without a glyph still takes up its
  // width.
  for (const char* letter = text; *letter != '\0'; ++letter, x += kGlyphAdvance * scale) {
    const Glyph* glyph = FindGlyph(*letter);
    if (glyph == nullptr) continue;
    for (int row = 0; row < 7; ++row) {
      for (int column = 0; column < 5; ++column) {
        if (glyph->rows[static_cast<std::size_t>(row)][column] != '#') continue;
        picture.FillRect(x + column * scale, y + row * scale, x + (column + 1) * scale,
                         y + (row + 1) * scale, colour);
      }
    }
  }
}

int TextWidth(const char* text, int scale) {
  const int letters = static_cast<int>(std::strlen(text));
  // The blank column after the last letter is left out, so centred text is not shifted: 7 letters
  // at scale 2 measure (42 - 1) * 2 = 82.
  return letters == 0 ? 0 : (letters * kGlyphAdvance - 1) * scale;
}

}  // namespace resgen
