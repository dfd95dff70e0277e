/*
 * Checks that the profile functions in plat read and write INI files by the Windows rules, judging
 * both the returned values and the exact bytes left on disk. The fixture writes the same
 * config.ini anew before each test, so a test may change or cut it freely. String lookups mostly
 * go through a helper that also checks the returned count. Write tests make the same edit by hand
 * on a copy of the starting text and compare the whole file, which shows that no other line moved.
 * Several tests skip under Wine, whose own profile code gives other results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/LastError.h"
#include "platform/Settings.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/Wine.h"

namespace {

using velmora::test::ReadFileBytes;
using velmora::test::TestDirectory;

// A settings file as people and older tools leave it: Windows line ends, keys before any
// section, odd spacing, quotes, a second spelling of a section, and lines that mean nothing.
const std::string kConfig =
    "Orphan=before any section\r\n"
    "[Option]\r\n"
    "ClientType=2\r\n"
    "  Debug =  1  \r\n"
    "REGION=\"公测区\"\r\n"
    "Quoted='single'\r\n"
    "Inner=a \"b\" c\r\n"
    "Blank=\r\n"
    "Spaces=   \r\n"
    "garbage line without equals\r\n"
    "[broken section\r\n"
    "=value without key\r\n"
    "Number=12\r\n"
    "Negative=\" -3\"\r\n"
    "Hex=0x1F\r\n"
    "Trailing=12abc\r\n"
    "Letters=abc\r\n"
    "\r\n"
    "; a comment\r\n"
    "[OPTION]\r\n"
    "Extra=from the second spelling\r\n"
    "ClientType=9\r\n"
    "[ Other ]\r\n"
    "Key=other\r\n";

// Tests pass bare names such as "config.ini" to the profile functions and expect to reach the
// files in dir_, so relative names have to resolve inside that directory.
class SettingsTest : public testing::Test {
 protected:
  void SetUp() override { dir_.Write("config.ini", kConfig); }

  std::string Read(const char* section, const char* key, const char* defaultValue,
                   const char* file = ".\\config.ini") {
    char buffer[256] = {};
    const std::uint32_t count =
        plat::ReadProfileString(section, key, defaultValue, buffer, sizeof(buffer), file);
    // The count leaves out the terminating zero. Checking it here covers every read made through
    // this helper, defaults and empty values included.
    EXPECT_EQ(count, std::string(buffer).size());
    return buffer;
  }

  // Compares raw bytes, so a changed line end shows up as a difference too.
  std::string FileText() const { return ReadFileBytes(dir_ / "config.ini"); }

  TestDirectory dir_{true};
};

TEST_F(SettingsTest, ReadsStringsWithWindowsSemantics) {
  if (velmora::test::RunningUnderWine()) {
    GTEST_SKIP() << "Wine's profile reader stops at the first spelling of a section and takes \"=value\" lines as keys";
  }
  struct Case {
    const char* section;
    const char* key;
    const char* defaultValue;
    std::string expected;
  };
  // Traced through kConfig: "[broken section" has no closing bracket and opens nothing, so
  // Number=12 below it still belongs to Option. "[OPTION]" continues the same section, which is
  // how Extra is found, while its ClientType=9 stays hidden behind the earlier 2. One pair of
  // outer quotes is dropped, but quotes inside a value stay.
  const Case cases[] = {
      {"Option", "ClientType", "x", "2"},
      // Sections and keys match without regard to case; the first key found wins.
      {"OPTION", "clienttype", "x", "2"},
      {"option", "DEBUG", "x", "1"},
      {"Option", "Region", "x", "公测区"},
      {"Option", "Quoted", "x", "single"},
      {"Option", "Inner", "x", "a \"b\" c"},
      // A key that is there with an empty value is not missing.
      {"Option", "Blank", "x", ""},
      {"Option", "Spaces", "x", ""},
      {"Option", "Missing", "default", "default"},
      {"Option", "Missing", nullptr, ""},
      {"Nowhere", "ClientType", "default", "default"},
      {"Option", "Extra", "x", "from the second spelling"},
      {"other", "key", "x", "other"},
      {"Other", "ClientType", "default", "default"},
      // Lines that are neither a section nor a key change nothing around them.
      {"Option", "Orphan", "default", "default"},
      {"Option", "garbage line without equals", "default", "default"},
      {"broken section", "Number", "default", "default"},
      {"Option", "Number", "x", "12"},
      {"Option", "", "default", "default"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Read(c.section, c.key, c.defaultValue), c.expected)
        << "[" << c.section << "] " << c.key;
  }
}

TEST_F(SettingsTest, MissingFileGivesTheDefault) {
  EXPECT_EQ(Read("Option", "ClientType", "1", "absent.ini"), "1");
  // A null default acts as an empty string, and a missing directory is treated like a missing
  // file.
  EXPECT_EQ(Read("Option", "ClientType", nullptr, "nowhere\\absent.ini"), "");
  EXPECT_EQ(plat::ReadProfileInt("Option", "ClientType", 1, "absent.ini"), 1);
  // The file name is a Windows path like any other.
  EXPECT_EQ(Read("Option", "ClientType", "1", "CONFIG.INI"), "2");
  // An absolute path with a forward slash works as well. The temporary string behind c_str() lives
  // until the whole statement ends, so the pointer stays valid during the read.
  EXPECT_EQ(Read("Option", "ClientType", "1", (dir_.PathText() + "/config.ini").c_str()), "2");
}

TEST_F(SettingsTest, CutsToTheBufferAndReturnsTheCount) {
  if (velmora::test::RunningUnderWine()) {
    GTEST_SKIP() << "Wine's profile reader stops at the first spelling of a section";
  }
  // The '#' filler shows which bytes a call has touched.
  char buffer[8] = {'#', '#', '#', '#', '#', '#', '#', '#'};
  // A size of 5 leaves room for four characters and the terminating zero at index 4, so index 5
  // must keep its filler.
  EXPECT_EQ(plat::ReadProfileString("Option", "Extra", "", buffer, 5, "config.ini"), 4u);
  EXPECT_STREQ(buffer, "from");
  EXPECT_EQ(buffer[5], '#');
  // A default is cut like a stored value: size 4 turns "defaults" into "def" and the count is 3.
  EXPECT_EQ(plat::ReadProfileString("Option", "Missing", "defaults", buffer, 4, "config.ini"),
            3u);
  EXPECT_STREQ(buffer, "def");
  EXPECT_EQ(plat::ReadProfileString("Option", "Extra", "", buffer, 1, "config.ini"), 0u);
  EXPECT_STREQ(buffer, "");
  // The call before left a zero here. The filler is put back to prove that a size of 0 writes
  // nothing, not even the terminator.
  buffer[0] = '#';
  EXPECT_EQ(plat::ReadProfileString("Option", "Extra", "", buffer, 0, "config.ini"), 0u);
  EXPECT_EQ(buffer[0], '#');
}

TEST_F(SettingsTest, ReadsIntegersTheWindowsWay) {
  struct Case {
    const char* key;
    int expected;
  };
  // Parsing takes the leading number and ignores the rest, so "12abc" gives 12 and 0x1F gives 1 *
  // 16 + 15 = 31. The quotes around " -3" go first, then the blank is skipped. Text without a
  // leading number gives 0, while an empty or missing value gives the default 7.
  const Case cases[] = {
      {"Number", 12}, {"Negative", -3}, {"Hex", 31},    {"Trailing", 12},
      {"Letters", 0}, {"Blank", 7},     {"Spaces", 7},  {"Missing", 7},
      {"ClientType", 2}, {"Region", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plat::ReadProfileInt("OPTION", c.key, 7, ".\\config.ini"), c.expected) << c.key;
  }
}

TEST_F(SettingsTest, WritingCreatesFileSectionAndKey) {
  ASSERT_TRUE(plat::WriteProfileString("Option", "NorWndPos", "1,2,3,4", "new.ini"));
  EXPECT_EQ(ReadFileBytes(dir_ / "new.ini"), "[Option]\r\nNorWndPos=1,2,3,4\r\n");
  // Another case for the section and the file name must extend the existing section and file
  // instead of adding second ones.
  ASSERT_TRUE(plat::WriteProfileString("option", "SysWndPos", "5,6,7,8", "NEW.INI"));
  ASSERT_TRUE(plat::WriteProfileString("Chat", "Style", "2", "new.ini"));
  EXPECT_EQ(ReadFileBytes(dir_ / "new.ini"),
            "[Option]\r\nNorWndPos=1,2,3,4\r\nSysWndPos=5,6,7,8\r\n[Chat]\r\nStyle=2\r\n");
  // One file, under the spelling that made it.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator promises no order, so the names are sorted before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"config.ini", "new.ini"}));
}

TEST_F(SettingsTest, WritingKeepsEveryOtherLine) {
  if (velmora::test::RunningUnderWine()) {
    GTEST_SKIP() << "Wine's profile writer rewrites every line of the file in its own form";
  }
  ASSERT_TRUE(plat::WriteProfileString("OPTION", "clienttype", "3", "config.ini"));
  std::string expected = kConfig;
  // "ClientType=2" is 12 characters long. Only the value changes: the key keeps the file's
  // spelling although the call wrote "clienttype", and ClientType=9 in the second spelling of the
  // section stays as it is.
  expected.replace(expected.find("ClientType=2"), 12, "ClientType=3");
  EXPECT_EQ(FileText(), expected);

  // A new key goes after the last key of the first section of that name.
  ASSERT_TRUE(plat::WriteProfileString("Option", "LabaWndPos", "9,9,9,9", "config.ini"));
  // The match starts at the line end after Letters=abc. Adding 2 steps over it, so the new line
  // lands before the blank line and the comment, not after them.
  expected.insert(expected.find("\r\n\r\n; a comment") + 2, "LabaWndPos=9,9,9,9\r\n");
  EXPECT_EQ(FileText(), expected);
  EXPECT_EQ(Read("Option", "LabaWndPos", ""), "9,9,9,9");
}

TEST_F(SettingsTest, WritingNullValueOrKeyDeletes) {
  if (velmora::test::RunningUnderWine()) {
    GTEST_SKIP() << "Wine's profile writer rewrites every line of the file in its own form";
  }
  ASSERT_TRUE(plat::WriteProfileString("option", "ClientType", nullptr, "config.ini"));
  // Every spelling of the section loses the key, so no older value shows through.
  EXPECT_EQ(Read("Option", "ClientType", "gone"), "gone");
  std::string expected = kConfig;
  // 14 is the 12 characters of the key line plus its \r\n, so the whole line goes and no blank
  // line stays behind.
  expected.erase(expected.find("ClientType=2\r\n"), 14);
  expected.erase(expected.find("ClientType=9\r\n"), 14);
  EXPECT_EQ(FileText(), expected);

  ASSERT_TRUE(plat::WriteProfileString("OTHER", nullptr, nullptr, "config.ini"));
  // A null key deletes the whole section with its header. Other is the last section, so the
  // expected text is cut from its header to the end.
  expected.erase(expected.find("[ Other ]"));
  EXPECT_EQ(FileText(), expected);

  // Deleting what is not there changes nothing and creates no file.
  EXPECT_TRUE(plat::WriteProfileString("Option", "Missing", nullptr, "config.ini"));
  EXPECT_EQ(FileText(), expected);
  EXPECT_TRUE(plat::WriteProfileString("Option", "Missing", nullptr, "absent.ini"));
  EXPECT_FALSE(dir_.Exists("absent.ini"));
}

TEST_F(SettingsTest, WritingKeepsUnixLineEndsAndAMissingLastLineEnd) {
  if (velmora::test::RunningUnderWine()) {
    GTEST_SKIP() << "Wine's profile writer rewrites the file with Windows line ends";
  }
  // The last line has no line end. Adding D must first close "B=2" with \n, or the two keys would
  // run together on one line.
  dir_.Write("unix.ini", "[Option]\nA=1\n[Other]\nB=2");
  ASSERT_TRUE(plat::WriteProfileString("Option", "C", "3", "unix.ini"));
  ASSERT_TRUE(plat::WriteProfileString("Other", "D", "4", "unix.ini"));
  ASSERT_TRUE(plat::WriteProfileString("Third", "E", "5", "unix.ini"));
  EXPECT_EQ(ReadFileBytes(dir_ / "unix.ini"),
            "[Option]\nA=1\nC=3\n[Other]\nB=2\nD=4\n[Third]\nE=5\n");
}

TEST_F(SettingsTest, RefusesWritesThatWouldChangeTheFilesShape) {
  // Written as given, this value would put a [Other] header into the middle of Option. A '=' in a
  // key or a ']' in a section name would likewise read back as something else.
  EXPECT_FALSE(plat::WriteProfileString("Option", "ClientType", "2\r\n[Other]", "config.ini"));
  EXPECT_EQ(plat::LastError(), plat::error::InvalidParameter);
  EXPECT_FALSE(plat::WriteProfileString("Option", "Key=1", "2", "config.ini"));
  EXPECT_FALSE(plat::WriteProfileString("Opt]ion", "Key", "2", "config.ini"));
  EXPECT_FALSE(plat::WriteProfileString(nullptr, "Key", "2", "config.ini"));
  EXPECT_EQ(FileText(), kConfig);

  // Writing creates a missing file but not a missing directory.
  EXPECT_FALSE(plat::WriteProfileString("Option", "Key", "2", "nowhere\\config.ini"));
  EXPECT_EQ(plat::LastError(), plat::error::PathNotFound);
}

TEST_F(SettingsTest, GarbageFilesReadAsDefaultsAndKeepTheirBytes) {
  if (velmora::test::RunningUnderWine()) {
    GTEST_SKIP() << "Wine's profile writer rewrites what it cannot read";
  }
  using namespace std::string_literals;
  // The s suffix keeps the zero bytes inside the text. A plain literal would end at the first of
  // them.
  std::string garbage = "\xFF\xFE[\x00\x01]]]\n[[[=\n=\n\r\r\n\xB9\xAB\xB2[\n\0\0\0=\0\n"s;
  for (int i = 0; i < 256; ++i) garbage += static_cast<char>(i);
  dir_.Write("garbage.ini", garbage);

  EXPECT_EQ(Read("Option", "ClientType", "1", "garbage.ini"), "1");
  EXPECT_EQ(plat::ReadProfileInt("Option", "ClientType", 1, "garbage.ini"), 1);
  ASSERT_TRUE(plat::WriteProfileString("Option", "ClientType", "2", "garbage.ini"));
  // The garbage ends with byte 0xFF and no line end, so a \n comes first and the new section
  // starts on its own line. Everything before it must stay byte for byte.
  EXPECT_EQ(ReadFileBytes(dir_ / "garbage.ini"), garbage + "\n[Option]\nClientType=2\n");
  EXPECT_EQ(Read("Option", "ClientType", "1", "garbage.ini"), "2");
}

TEST_F(SettingsTest, ChineseNamesMatchOnlyTheSameCharacters) {
  // Windows compares the names in the system's code page; the game's files are GBK.
  const unsigned codePage = velmora::test::WindowsCodePage();
  // Code page 0 runs the test as well as 936 does; any other value skips it.
  if (codePage != 0 && codePage != 936) {
    GTEST_SKIP() << "the system's code page is " << codePage
                 << ", not GBK (936): run Wine with a zh_CN.GBK locale";
  }
  // Two characters with the same first byte whose second bytes look like 'A' and 'a'.
  dir_.Write("names.ini", "[\x81\x41]\n\x81\x41=upper\n[\x81\x61]\n\x81\x61=lower\n");
  // Folding case byte by byte would treat 0x41 and 0x61 as the same letter, and both lookups would
  // then find the first section and return "upper".
  EXPECT_EQ(Read("\x81\x41", "\x81\x41", "", "names.ini"), "upper");
  EXPECT_EQ(Read("\x81\x61", "\x81\x61", "", "names.ini"), "lower");
  EXPECT_EQ(Read("\x81\x41", "\x81\x61", "none", "names.ini"), "none");
  // A second byte that looks like ']' belongs to the section's name.
  dir_.Write("bracket.ini", "[a\x81\x5D]\nKey=found\n");
  // The plain letter still matches without regard to case, a against A, while the two-byte
  // character after it is compared as a whole.
  EXPECT_EQ(Read("A\x81\x5D", "key", "", "bracket.ini"), "found");
}

}  // namespace
