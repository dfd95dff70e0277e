#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Processes.h"

namespace shell_e2e {

// An Xvfb server of its own for one test, with the X tools run against it.
class XvfbDisplay {
 public:
  // Starts "Xvfb -screen 0 <screen>" (for example "1280x1024x24") on a free display with a
  // black desktop; Name() is empty when it did not come up.
  explicit XvfbDisplay(const std::string& screen);
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  // ":<number>", or empty.
  const std::string& Name() const { return name_; }

  // Runs an X tool (xdotool, xwininfo, import, ...) on this display; its output.
  std::string Run(const std::vector<std::string>& words) const;

  struct Window {
    std::string id;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool viewable = false;
  };
  // The top-level window with that name (UTF-8), as xwininfo sees it.
  std::optional<Window> FindWindow(const std::string& name) const;

  struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // three bytes a pixel, top row first

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint32_t At(int x, int y) const;  // 0x00RRGGBB
  };
  // What the screen shows now.
  Picture Screenshot() const;

 private:
  std::string name_;
  plat::ChildProcess server_;
  std::string outputPath_;
};

// Polls the condition every 100 ms for up to the time-out; whether it came true.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);

// A 24-bit BMP file's pixels (0x00RRGGBB, top row first); empty when unreadable.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};
Bitmap ReadBitmap24(const std::filesystem::path& path);

}  // namespace shell_e2e
