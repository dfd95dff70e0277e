// The resource server's index: which lines become entries, their ids and what is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "modules/IIPS/ResourceIndex.h"

namespace {

// Looks a name up by its match key, so case and separators in the argument do not matter. The
// result of SplitEntryName is dereferenced unchecked: pass only names it accepts.
std::int32_t FindName(const CResourceIndex& index, const char* name) {
  return index.Find(MatchKey(*SplitEntryName(name)));
}

TEST(ResourceIndexTest, EveryLineHasItsIdAndOnlyEntriesInsideDataCount) {
  const std::string text =
      "Data/\n"                     // 0: a directory
      "Data/map/a.map\t6\n"         // 1
      "data\\map\\B.MAP\t10\r\n"    // 2: CRLF, backslashes
      "\n"                          // 3: empty
      "DATA/MAP/A.map\t7\n"         // 4: the same name again
      "../evil.txt\t3\n"            // 5
      "/Data/abs.txt\t1\n"          // 6
      "C:\\Data\\drive.txt\t1\n"    // 7
      "Config.ini\t5\n"             // 8: outside Data
      "IIPS/iips.dll\t100\n"        // 9: outside Data
      "Data/sub/../up.txt\t1\n"     // 10
      "Data/nosize.txt\n"           // 11
      "Data/badsize.txt\t12a\n"     // 12
      "Data/negative.txt\t-1\n"     // 13
      "Data\t4\n"                   // 14: Data itself as a file
      "Data/map/\tignored\n"        // 15: a directory, its size ignored
      "Data/empty.bin\t0";          // 16: no final newline
  const CResourceIndex index = CResourceIndex::Parse(text);

  // An id is the zero-based number of the line, counting refused and empty lines too, which is why
  // the last line has id 16.
  EXPECT_EQ(FindName(index, "data\\"), 0);
  EXPECT_EQ(FindName(index, "data\\map\\a.map"), 1);
  EXPECT_EQ(FindName(index, "Data/map/b.map"), 2);
  EXPECT_EQ(FindName(index, "data\\map\\"), 15);
  EXPECT_EQ(FindName(index, "Data/empty.bin"), 16);
  EXPECT_EQ(index.Entry(1)->size, 6u);
  EXPECT_EQ(index.Entry(2)->size, 10u);
  EXPECT_EQ(index.Entry(16)->size, 0u);
  EXPECT_TRUE(index.Entry(15)->name.directory);
  // Only the key is folded to lower case; the components keep the spelling of the line, here
  // "data" and "B.MAP".
  EXPECT_EQ(index.Entry(2)->name.components, (std::vector<std::string>{"data", "map", "B.MAP"}));

  for (const std::int32_t id : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, -1}) {
    EXPECT_EQ(index.Entry(id), nullptr) << id;
  }
  for (const char* name : {"Config.ini", "IIPS\\iips.dll", "Data\\nosize.txt", "Data"}) {
    EXPECT_EQ(FindName(index, name), -1) << name;
  }
  EXPECT_EQ(index.RefusedLines(), 11u);
}

TEST(ResourceIndexTest, FilesBelowADirectoryReachEveryLevel) {
  const CResourceIndex index = CResourceIndex::Parse(
      "Data/multimedia/\nData/multimedia/a.ogg\t1\nData/multimedia/sub/\n"
      "Data/multimedia/sub/b.ogg\t2\nData/multimediax.ogg\t3\nData/other.ogg\t4\n");
  std::vector<std::int32_t> below = index.FilesBelow(0);
  std::sort(below.begin(), below.end());
  EXPECT_EQ(below, (std::vector<std::int32_t>{1, 3}));
  EXPECT_TRUE(index.FilesBelow(1).empty());
}

}  // namespace
