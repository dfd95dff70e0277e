// The crash dialog (resource 229) of the install tree, as the crash-dump component reads it.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/Settings.h"

namespace {

const std::string kDialogFile = std::string(VELMORA_BIN_DIR) + "/res/dialog_229.ini";

// The buffer starts zeroed and the default is an empty string, so a key that yields nothing reads
// as "".
std::string Read(const char* section, const char* key) {
  std::array<char, 256> value{};
  plat::ReadProfileString(section, key, "", value.data(), static_cast<std::uint32_t>(value.size()),
                          kDialogFile.c_str());
  return value.data();
}

TEST(CrashDialogResourceTest, DialogHasItsCaptionFontAndFrame) {
  EXPECT_EQ(Read("Dialog", "Caption"), "Velmora 出现异常");
  EXPECT_EQ(Read("Dialog", "FontSize"), "9");
  EXPECT_EQ(Read("Dialog", "FontFace"), "Microsoft Sans Serif");
  EXPECT_EQ(Read("Dialog", "Style"), "0x80C000C0");
  EXPECT_EQ(Read("Dialog", "Size"), "271,181");
  // The count is checked here as text; the loop in the next test runs over its own table, so a
  // sixth control needs both a new row there and a "6" here.
  EXPECT_EQ(Read("Dialog", "Controls"), "5");
}

TEST(CrashDialogResourceTest, ControlsHaveTheirIdsTextsPlacesAndStyles) {
  struct Control {
    const char* section;
    const char* id;
    const char* windowClass;
    const char* text;
    const char* position;
    const char* size;
    const char* style;
  };
  // The places fit the 271,181 frame with a margin of 7: Control3 ends at 7 + 257 = 264, as does
  // Control2 at 214 + 50, and the button row ends at 160 + 14 = 174. Control4's style lacks the
  // bit 0x10000000 that the other four have.
  const Control controls[] = {
      {"Control1", "1031", "Button", "复制信息到剪贴板(&C)", "7,160", "74,14", "0x50010000"},
      {"Control2", "1032", "Button", "退出(&E)", "214,160", "50,14", "0x50010000"},
      {"Control3", "1033", "Edit", "", "7,7", "257,148", "0x500108C4"},
      {"Control4", "1034", "Button", "忽略(&I)", "110,160", "50,14", "0x40010000"},
      {"Control5", "1035", "Button", "调试(&D)", "162,160", "50,14", "0x50010000"},
  };
  for (const Control& control : controls) {
    // The checks below are the same lines for each row, so a failure needs the section name to
    // tell which control it was.
    SCOPED_TRACE(control.section);
    EXPECT_EQ(Read(control.section, "Id"), control.id);
    EXPECT_EQ(Read(control.section, "Class"), control.windowClass);
    EXPECT_EQ(Read(control.section, "Text"), control.text);
    EXPECT_EQ(Read(control.section, "Position"), control.position);
    EXPECT_EQ(Read(control.section, "Size"), control.size);
    EXPECT_EQ(Read(control.section, "Style"), control.style);
  }
}

}  // namespace
