/*
 * Runs an X server as a child process, learns its display number from its output file, and then
 * works the display through command-line X tools whose text or image output is parsed here.
 * FindWindow and Screenshot both go through Run, which hands each tool the name the constructor
 * stored, so Name() has to be non-empty before they are of use. The BMP reader yields pixels in
 * the same form as Picture::At, so a skin file and a screenshot can be compared value by value.
 */
#include "tests/e2e/shell/XvfbDisplay.h"

#include <chrono>
#include <sstream>
#include <thread>

#include "tests/support/ProgramRun.h"
#include "tests/support/TestDirectory.h"

namespace shell_e2e {

namespace fs = std::filesystem;
using velmora::test::ReadFileBytes;

namespace {

// The display number that "-displayfd 1" writes as a line of its own.
std::optional<std::string> DisplayNumberIn(const std::string& output) {
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) return line;
  }
  return std::nullopt;
}

// The conversion skips the blanks after the label and stops at the first character that is no
// digit, so "Width: 866" gives 866. A sign is kept, as for a window left of the screen; a missing
// label gives 0.
std::int32_t NumberAfter(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  if (at == std::string::npos) return 0;
  return static_cast<std::int32_t>(std::stol(text.substr(at + label.size())));
}

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The condition is tested before the deadline, so it runs at least once, and one that is slow
  // itself can make the wait longer than the time-out.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

XvfbDisplay::XvfbDisplay(const std::string& screen) : outputPath_(velmora::test::FreshOutputPath()) {
  plat::StartOptions options;
  options.outputFile = outputPath_.c_str();
  const std::string commandLine = plat::JoinCommandLine(
      {"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-br", "-nolisten", "tcp"});
  if (!plat::StartProcess(commandLine.c_str(), options, &server_)) return;
  std::optional<std::string> number;
  // The server keeps running, so its output is read again on each poll until the number shows up;
  // the assignment keeps it for use after the wait.
  WaitUntil([&] { return (number = DisplayNumberIn(ReadFileBytes(outputPath_))).has_value(); },
            10000);
  if (number) name_ = ":" + *number;
}

XvfbDisplay::~XvfbDisplay() {
  int exitCode = 0;
  server_.Terminate();
  // The server gets up to 5 s to end before its output file is removed.
  server_.Wait(5000, exitCode);
  std::error_code ignored;
  fs::remove(outputPath_, ignored);
}

std::string XvfbDisplay::Run(const std::vector<std::string>& words) const {
  velmora::test::ProgramOptions options;
  options.environment.emplace_back("DISPLAY", name_);
  options.timeoutMs = 15000;
  return velmora::test::RunProgram(words, options).output;
}

std::optional<XvfbDisplay::Window> XvfbDisplay::FindWindow(const std::string& name) const {
  std::istringstream lines(Run({"xwininfo", "-root", "-children"}));
  std::string line;
  // With the quotes, a name does not match as the beginning of a longer one.
  const std::string quoted = "\"" + name + "\"";
  while (std::getline(lines, line)) {
    const std::size_t at = line.find(quoted);
    if (at == std::string::npos) continue;
    std::istringstream words(line);
    Window window;
    words >> window.id;
    // The list of children does not tell whether a window is mapped, so the first match is queried
    // again by its id.
    const std::string info = Run({"xwininfo", "-id", window.id});
    window.x = NumberAfter(info, "Absolute upper-left X:");
    window.y = NumberAfter(info, "Absolute upper-left Y:");
    window.width = NumberAfter(info, "Width:");
    window.height = NumberAfter(info, "Height:");
    window.viewable = info.find("Map State: IsViewable") != std::string::npos;
    return window;
  }
  return std::nullopt;
}

std::uint32_t XvfbDisplay::Picture::At(int x, int y) const {
  // There is no range check; callers test Contains first. At width 800, point (2, 1) starts at
  // byte (800 + 2) * 3 = 2406.
  const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
  return static_cast<std::uint32_t>(rgb[at] << 16 | rgb[at + 1] << 8 | rgb[at + 2]);
}

XvfbDisplay::Picture XvfbDisplay::Screenshot() const {
  Picture picture;
  const std::string path = velmora::test::FreshOutputPath() + ".ppm";
  Run({"import", "-window", "root", "-depth", "8", "ppm:" + path});
  const std::string bytes = ReadFileBytes(path);
  std::error_code ignored;
  fs::remove(path, ignored);
  // "P6 <width> <height> 255" and one whitespace character, then the pixels.
  std::istringstream header(bytes);
  std::string magic;
  int maximum = 0;
  header >> magic >> picture.width >> picture.height >> maximum;
  if (magic != "P6" || maximum != 255 || !header) return {};
  // Exactly one byte is skipped, as the first pixels may themselves look like whitespace. In
  // "P6\n800 600\n255\n" reading stops at 14, so the pixels start at 15.
  const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
  const std::size_t size = static_cast<std::size_t>(picture.width) * picture.height * 3;
  if (bytes.size() < start + size) return {};
  picture.rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                     bytes.begin() + static_cast<std::ptrdiff_t>(start + size));
  return picture;
}

Bitmap ReadBitmap24(const fs::path& path) {
  const std::string bytes = ReadFileBytes(path);
  const auto word = [&](std::size_t at, int size) {
    std::uint32_t value = 0;
    // BMP numbers are little-endian, so the highest byte is taken first: 62 03 00 00 gives 0x362,
    // which is 866. The cast keeps bytes above 0x7F from turning negative.
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
  };
  Bitmap bitmap;
  // The size test comes first, since word() reads without checking; 54 bytes cover both headers.
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || word(28, 2) != 24) return bitmap;
  const std::uint32_t offset = word(10, 4);
  bitmap.width = static_cast<int>(word(18, 4));
  bitmap.height = static_cast<int>(word(22, 4));
  // Stored rows are padded to a multiple of 4 bytes: 866 pixels take 2598 bytes, stored as 2600.
  const std::size_t rowBytes = (static_cast<std::size_t>(bitmap.width) * 3 + 3) & ~std::size_t{3};
  if (bytes.size() < offset + rowBytes * bitmap.height) return {};
  bitmap.pixels.resize(static_cast<std::size_t>(bitmap.width) * bitmap.height);
  for (int y = 0; y < bitmap.height; ++y) {
    // The file holds the bottom row first, so at height 668 the top row is read from stored row
    // 667.
    const std::size_t row = offset + rowBytes * static_cast<std::size_t>(bitmap.height - 1 - y);
    for (int x = 0; x < bitmap.width; ++x) {
      const std::size_t at = row + static_cast<std::size_t>(x) * 3;
      bitmap.pixels[static_cast<std::size_t>(y * bitmap.width + x)] =
          static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 2]) << 16 |
                                     static_cast<std::uint8_t>(bytes[at + 1]) << 8 |
                                     static_cast<std::uint8_t>(bytes[at]));
    }
  }
  return bitmap;
}

}  // namespace shell_e2e
