// Entry names as the host and the server's index write them: separators, case, full paths
// inside the install tree, names that would leave it, and GBK double-byte characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/IIPS/EntryName.h"

namespace {

std::string KeyOf(const char* name) {
  const auto split = SplitEntryName(name);
  return split ? MatchKey(*split) : "<refused>";
}

TEST(EntryNameTest, SeparatorsCaseAndDotsDoNotMatter) {
  for (const char* name : {"data\\map\\x.map", "Data/map/x.map", "DATA\\MAP/X.MAP",
                           ".\\data\\map\\x.map", "data\\\\map//x.map", "data\\.\\map\\x.map"}) {
    EXPECT_EQ(KeyOf(name), "data/map/x.map") << name;
  }
  EXPECT_EQ(KeyOf("data\\multimedia\\"), "data/multimedia/");
  EXPECT_EQ(KeyOf("Data/Multimedia/"), "data/multimedia/");
}

TEST(EntryNameTest, NamesThatCouldLeaveTheTreeAreRefused) {
  for (const char* name : {"", "\\", ".", "..\\Data\\x", "Data\\..\\..\\x", "Data/../x",
                           "C:Data\\x", "Data\\a:b", "Data\\x\\C:"}) {
    EXPECT_EQ(KeyOf(name), "<refused>") << name;
  }
}

TEST(EntryNameTest, FullPathsMatchOnlyBelowTheRoot) {
  const EntryName root = *SplitEntryName("/srv/Game");
  struct Case {
    const char* name;
    bool below;
    const char* key;
  };
  const std::vector<Case> cases = {
      {"/srv/Game/Data/res/grd/world.bmp", true, "data/res/grd/world.bmp"},
      {"\\SRV\\game\\data\\map\\x.map", true, "data/map/x.map"},
      {"/srv/GameOther/Data/x", false, ""},
      {"/srv/Game", false, ""},
      {"/srv/Data/x", false, ""},
      {"D:\\srv\\Game\\Data\\x", false, ""},
  };
  for (const auto& c : cases) {
    auto name = *SplitEntryName(c.name);
    EXPECT_TRUE(name.absolute) << c.name;
    EXPECT_EQ(StripRoot(name, root), c.below) << c.name;
    if (c.below) {
      EXPECT_EQ(MatchKey(name), c.key) << c.name;
    }
  }

  const EntryName drive = *SplitEntryName("C:\\Games\\Velmora");
  auto onDrive = *SplitEntryName("c:\\games\\velmora\\Data\\x");
  EXPECT_TRUE(StripRoot(onDrive, drive));
  EXPECT_EQ(MatchKey(onDrive), "data/x");
}

TEST(EntryNameTest, GbkDoubleByteCharactersStayWhole) {
  // 0x95 0x5C is one character whose second byte has the value of a backslash; 0x82 0x41 and
  // 0x82 0x61 are two different characters whose second bytes look like 'A' and 'a'.
  const auto name = SplitEntryName("Data\\\x95\x5C.map");
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(name->components, (std::vector<std::string>{"Data", "\x95\x5C.map"}));
  EXPECT_FALSE(name->directory);
  EXPECT_NE(KeyOf("Data\\\x82\x41.map"), KeyOf("Data\\\x82\x61.map"));
  EXPECT_EQ(KeyOf("Data\\\x82\x41.MAP"), KeyOf("data/\x82\x41.map"));
}

TEST(EntryNameTest, UrlAndWindowsPathsOfAName) {
  const auto name = *SplitEntryName("Data/my map\\\x95\x5C~x.map");
  EXPECT_EQ(UrlPath(name), "Data/my%20map/%95%5C~x.map");
  EXPECT_EQ(WindowsPathBelow("/srv/Game", name), "/srv/Game\\Data\\my map\\\x95\x5C~x.map");
  EXPECT_EQ(WindowsPathBelow("C:\\Game\\", name), "C:\\Game\\Data\\my map\\\x95\x5C~x.map");
}

}  // namespace
