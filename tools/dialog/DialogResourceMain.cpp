// velmora-dialogres: writes res/dialog_229.ini, the crash dialog that the crash-dump
// component shows, as our own definition of the executable's dialog resource 229.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// One control as it is written to the file, with position and size in dialog units.
struct DialogControl {
  int id;
  const char* windowClass;
  const char* text;
  int x;
  int y;
  int width;
  int height;
  std::uint32_t style;
};

// Window styles of the controls: child, visible and tab stop for the buttons; the edit
// adds its own bits (multi-line, automatic scrolling, read-only); the ignore button is
// hidden (no WS_VISIBLE).
constexpr std::uint32_t kButton = 0x50010000;
constexpr std::uint32_t kHiddenButton = 0x40010000;
// 0x8C4 is read-only (0x800), horizontal and vertical automatic scrolling (0x80, 0x40) and
// multi-line (0x4).
constexpr std::uint32_t kReportEdit = 0x50010000 | 0x8C4;

// The order here decides the section numbers, Control1 to Control5. The button row ends at 214 +
// 50 = 264, level with the edit's right side at 7 + 257.
constexpr DialogControl kControls[] = {
    {1031, "Button", "复制信息到剪贴板(&C)", 7, 160, 74, 14, kButton},
    {1032, "Button", "退出(&E)", 214, 160, 50, 14, kButton},
    {1033, "Edit", "", 7, 7, 257, 148, kReportEdit},
    {1034, "Button", "忽略(&I)", 110, 160, 50, 14, kHiddenButton},
    {1035, "Button", "调试(&D)", 162, 160, 50, 14, kButton},
};

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// The line ends are spelled out as CR LF, so the stream must be binary; a Windows text stream
// would add a second CR.
void WriteDialog(std::ostream& file) {
  file << "; Dialog resource 229: the crash dialog. Positions and sizes in dialog units.\r\n"
       << "[Dialog]\r\n"
       << "Id=229\r\n"
       << "Caption=Velmora 出现异常\r\n"
       << "FontSize=9\r\n"
       << "FontFace=Microsoft Sans Serif\r\n"
       << "Style=" << Hex(0x80C000C0) << "\r\n"
       << "Position=0,0\r\n"
       << "Size=271,181\r\n"
       << "Controls=" << std::size(kControls) << "\r\n";
  int number = 0;
  for (const DialogControl& control : kControls) {
    file << "\r\n[Control" << ++number << "]\r\n"
         << "Id=" << control.id << "\r\n"
         << "Class=" << control.windowClass << "\r\n"
         << "Text=" << control.text << "\r\n"
         << "Position=" << control.x << ',' << control.y << "\r\n"
         << "Size=" << control.width << ',' << control.height << "\r\n"
         << "Style=" << Hex(control.style) << "\r\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  // With two arguments this branch means --help, so the text goes to standard output with code 0;
  // a wrong count sends it to standard error with code 2.
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fprintf(argc == 2 ? stdout : stderr,
                 "Usage: velmora-dialogres <install directory>\n"
                 "Writes the crash dialog (resource 229) as res/dialog_229.ini, in GBK.\n");
    return argc == 2 ? 0 : 2;
  }
  const fs::path folder = fs::path(argv[1]) / "res";
  std::error_code error;
  // The error code overload does not throw on failure. The code is not examined, since a missing
  // folder shows up when the file fails to open.
  fs::create_directories(folder, error);
  std::ofstream file(folder / "dialog_229.ini", std::ios::binary | std::ios::trunc);
  WriteDialog(file);
  // Closing flushes the buffer, so the test below also catches a write that fails only at that
  // point, as on a full disk.
  file.close();
  if (!file) {
    std::fprintf(stderr, "velmora-dialogres: cannot write %s\n",
                 (folder / "dialog_229.ini").string().c_str());
    return 1;
  }
  return 0;
}
