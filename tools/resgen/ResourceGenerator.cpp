// velmora-resgen: writes the executable's resources (res/ beside it): the frame skins and
// window masks, the caption buttons, the icon and the string table.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/resgen/FrameSkin.h"
#include "tools/resgen/SmallPictures.h"

namespace {

namespace fs = std::filesystem;
using resgen::ButtonGlyph;

// Each layout is handed to both PaintFrameSkin and PaintFrameMask in main, so a changed number
// reaches the two pictures of that frame together.
constexpr resgen::FrameLayout kSmallFrame{866, 668, 33, 38, 833, 638, 320, 770, 20};
constexpr resgen::FrameLayout kLargeFrame{1089, 830, 33, 38, 1057, 806, 380, 1004, 19};

// The id ends up only in the file name: 231 becomes bitmap_231.bmp.
void SaveBitmap(const fs::path& folder, int id, const resgen::Picture& picture) {
  picture.SaveBmp(folder / ("bitmap_" + std::to_string(id) + ".bmp"));
}

// Binary mode writes the \r\n pairs as they stand; a text stream on Windows would turn each \n
// into \r\n and so double the carriage return.
void WriteStrings(const fs::path& folder) {
  std::ofstream file(folder / "strings.ini", std::ios::binary | std::ios::trunc);
  file << "[Strings]\r\n61403=Velmora\r\n";
  // A stream's failure state sticks, so this one test also catches a file that could not be
  // opened.
  if (!file) throw std::runtime_error("cannot write strings.ini");
}

}  // namespace

int main(int argc, char** argv) {
  const bool help = argc == 2 && std::string_view(argv[1]) == "--help";
  if (argc != 2 || help) {
    std::fprintf(help ? stdout : stderr,
                 "Usage: velmora-resgen <install directory>\n"
                 "Writes the executable's resources into <install directory>/res: the window\n"
                 "frames and their masks, the caption buttons, the chat window mask, the icon\n"
                 "and the strings.\n");
    // The exit codes differ so that a script can tell them apart: 0 for help, 2 for a wrong call,
    // 1 for a failed write.
    return help ? 0 : 2;
  }
  try {
    const fs::path folder = fs::path(argv[1]) / "res";
    // Creates missing parents too and accepts a folder that is already there; it has to come
    // first, as opening a file for writing does not create its folder.
    fs::create_directories(folder);
    SaveBitmap(folder, 231, resgen::PaintFrameSkin(kSmallFrame));
    SaveBitmap(folder, 232, resgen::PaintFrameMask(kSmallFrame));
    // The order of ids turns round here: the small frame has its skin before its mask (231, 232),
    // the large one its mask before its skin (244, 245).
    SaveBitmap(folder, 245, resgen::PaintFrameSkin(kLargeFrame));
    SaveBitmap(folder, 244, resgen::PaintFrameMask(kLargeFrame));
    SaveBitmap(folder, 233, resgen::PaintCaptionButton(ButtonGlyph::Close, false));
    SaveBitmap(folder, 234, resgen::PaintCaptionButton(ButtonGlyph::Close, true));
    SaveBitmap(folder, 235, resgen::PaintCaptionButton(ButtonGlyph::Maximise, false));
    SaveBitmap(folder, 236, resgen::PaintCaptionButton(ButtonGlyph::Maximise, true));
    SaveBitmap(folder, 237, resgen::PaintCaptionButton(ButtonGlyph::Minimise, false));
    SaveBitmap(folder, 238, resgen::PaintCaptionButton(ButtonGlyph::Minimise, true));
    SaveBitmap(folder, 239, resgen::PaintCaptionButton(ButtonGlyph::None, false));
    SaveBitmap(folder, 243, resgen::PaintChatWindowMask());
    // Saved without SaveBitmap, which would give the name a bitmap_ prefix.
    resgen::PaintIcon().SaveBmp(folder / "icon_224.bmp");
    WriteStrings(folder);
  } catch (const std::exception& error) {
    // The first failure ends the run, and the files written before it stay in the folder.
    std::fprintf(stderr, "velmora-resgen: %s\n", error.what());
    return 1;
  }
  return 0;
}
