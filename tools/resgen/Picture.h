#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace resgen {

// An 8-bit-per-channel colour.
struct Colour {
  int red = 0;
  int green = 0;
  int blue = 0;
};

inline constexpr Colour kWhite{255, 255, 255};
inline constexpr Colour kBlack{0, 0, 0};

// Each channel moved towards white (amount > 0) or black (amount < 0), clamped.
Colour Shade(Colour colour, int amount);
// The straight mix of two colours; weight 0 gives a, 256 gives b.
Colour Mix(Colour a, Colour b, int weight);

// A picture of width x height colours, top row first.
class Picture {
 public:
  Picture(int width, int height, Colour fill);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  Colour At(int x, int y) const { return pixels_[Index(x, y)]; }
  // Points outside the picture are ignored.
  void Set(int x, int y, Colour colour);
  void FillRect(int left, int top, int right, int bottom, Colour colour);
  void FillCircle(int centreX, int centreY, int radius, Colour colour);

  // Writes a 24-bit uncompressed BMP; throws std::runtime_error when the file cannot be written.
  void SaveBmp(const std::filesystem::path& path) const;

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  int width_;
  int height_;
  std::vector<Colour> pixels_;
};

// Capital letters and a few signs in a 5x7 pixel face, drawn scale times as large.
void DrawText(Picture& picture, int x, int y, const char* text, int scale, Colour colour);
// The width that DrawText takes.
int TextWidth(const char* text, int scale);

}  // namespace resgen
