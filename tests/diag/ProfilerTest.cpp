/*
 * Tests the profile log, the tree of timed nodes, the global profiler and the report that prints a
 * tree. Nodes are found or created by name under a parent and gather calls and times through pairs
 * of Enter and Leave; the report then walks them depth first into a log. The node and report tests
 * build their own roots, while the reset test uses the one tree that CProfiler hands out. A log's
 * scope ends before its file is read, since the closing block is expected in it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "diag/Profiler.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "tests/diag/TraceTestSupport.h"
#include "tests/support/TestDirectory.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// The bytes a Windows text-mode stream writes for the banner taken at that time.
std::string BannerBytes(const plat::LocalTime& time) {
  char date[100];
  // Month and day are padded with spaces, the clock below with zeros: 5 March 2024 at 9:05:07
  // gives "2024- 3- 5" and "09:05:07".
  std::snprintf(date, sizeof date,
                "//                                             %4d-%2d-%2d   //", time.year,
                time.month, time.day);
  char clock[100];
  std::snprintf(clock, sizeof clock,
                "//                                                    %02d:%02d:%02d  //",
                time.hour, time.minute, time.second);
  return "//////////////////////////////////////////////////////////////////\r\n"
         "//                     ***  Velmora ***                   //\r\n"
         "//                                                              //\r\n" +
         std::string(date) + "\r\n" + clock +
         "\r\n"
         "//////////////////////////////////////////////////////////////////\r\n";
}

// "\r\n" inside the END text: the carriage return is kept, the line feed gets its own.
const std::string kEndBytes =
    "\r\r\n****************************** END ********************************\r\r\n\r\n";

TEST(ProfileLogTest, WritesTheBannerAndTheEndBlockIntoTheLogDirectory) {
  TestDirectory directory(true);
  fs::create_directory(directory / "Log");
  // The second may change while the log is being opened, so the time is taken on both sides and a
  // banner with either reading passes.
  const plat::LocalTime before = plat::CurrentLocalTime();
  { CProfileLog log; }
  const plat::LocalTime after = plat::CurrentLocalTime();

  const std::string bytes = ReadFileBytes(directory / "Log" / "Profile.txt");
  EXPECT_TRUE(bytes == BannerBytes(before) + kEndBytes || bytes == BannerBytes(after) + kEndBytes)
      << bytes;
}

TEST(ProfileLogTest, WithoutTheLogDirectoryWritesNothing) {
  TestDirectory directory(true);
  {
    CProfileLog log;
    EXPECT_FALSE(log.IsOpen());
    // Writing to a log that did not open must be harmless and must not create the directory or a
    // file.
    log.WriteLine("%s", "lost");
  }
  EXPECT_TRUE(fs::is_empty(directory.Path()));
}

TEST(ProfileNodeTest, NestedEntersCountEveryCallButMeasureOnce) {
  CProfileNode root("_ROOT_", nullptr);
  CProfileNode* update = root.GetChildByName("Update");
  update->Enter();
  update->Enter();
  // The inner Leave returns false and adds no time; only the Leave that matches the first Enter
  // closes the measurement and returns true.
  EXPECT_FALSE(update->Leave());
  EXPECT_EQ(update->GetTotal(), 0.0f);
  EXPECT_TRUE(update->Leave());

  EXPECT_EQ(update->GetCalls(), 2);
  // One measurement: it is the total, the shortest and the longest at once.
  EXPECT_EQ(update->GetMin(), update->GetTotal());
  EXPECT_EQ(update->GetMax(), update->GetTotal());
  // The average divides by calls, not by measurements: two calls with one measured span give half
  // the total.
  EXPECT_EQ(update->GetAverage(), update->GetTotal() / 2);
}

TEST(ProfileNodeTest, FindsChildrenByExactNameInCreationOrder) {
  CProfileNode root("_ROOT_", nullptr);
  CProfileNode* update = root.GetChildByName("Update");
  CProfileNode* timer = root.GetChildByName("Timer::OnCheck");
  EXPECT_EQ(root.GetChildByName("Update"), update);
  // The case differs from "Update", so this lookup creates a third child instead of finding the
  // first.
  CProfileNode* lower = root.GetChildByName("update");
  EXPECT_NE(lower, update);

  EXPECT_EQ(root.GetFirstChild(), update);
  EXPECT_EQ(update->GetNextSibling(), timer);
  EXPECT_EQ(timer->GetNextSibling(), lower);
  EXPECT_EQ(lower->GetNextSibling(), nullptr);
  EXPECT_EQ(timer->GetParent(), &root);
  // Names are kept to 255 characters; the longer name finds the node it made.
  const std::string longName(300, 'n');
  CProfileNode* longNode = root.GetChildByName(longName.c_str());
  EXPECT_EQ(std::string(longNode->GetName()), longName.substr(0, 255));
  // If the lookup compared all 300 characters with the 255 kept, it would miss the node and add
  // another one each time.
  EXPECT_EQ(root.GetChildByName(longName.c_str()), longNode);
}

TEST(ProfilerTest, ResetClearsTheTreeAndTheFrameCounter) {
  CProfileNode& root = CProfiler::GetRoot();
  EXPECT_STREQ(root.GetName(), "_ROOT_");
  CProfileNode* update = root.GetChildByName("Update");
  CProfileNode* draw = update->GetChildByName("Draw");
  CProfileNode* timer = root.GetChildByName("Timer::OnCheck");
  for (CProfileNode* node : {update, draw, timer}) {
    node->Enter();
    node->Leave();
  }
  // The profiler is shared by the whole process, so the count may not start at zero here; the test
  // compares with the returned value instead of a fixed one.
  const std::int32_t counted = CProfiler::CountFrame();
  EXPECT_EQ(CProfiler::GetFrameCount(), counted);

  // The node pointers taken above are used again below, so Reset must clear the numbers and keep
  // the nodes themselves.
  CProfiler::Reset();
  EXPECT_EQ(CProfiler::GetFrameCount(), 0);
  EXPECT_EQ(CProfiler::CountFrame(), 1);
  EXPECT_GE(CProfiler::GetSecondsSinceReset(), 0.0f);
  for (CProfileNode* node : {update, draw, timer}) {
    EXPECT_EQ(node->GetCalls(), 0) << node->GetName();
    EXPECT_EQ(node->GetTotal(), 0.0f);
    EXPECT_EQ(node->GetMax(), 0.0f);
    // The shortest time restarts at 2^63, so that the next measurement, being smaller, replaces
    // it.
    EXPECT_EQ(node->GetMin(), 0x1p63f);
  }
}

TEST(ProfileReportTest, WritesPaddedLinesDepthFirst) {
  TestDirectory directory(true);
  // Longer than the 32 places of the name column, to show that such a name is neither cut nor
  // padded.
  const std::string longName(40, 'L');
  CProfileNode root("_root_", nullptr);
  CProfileNode* update = root.GetChildByName("Update");
  update->GetChildByName("ScrolltoCenter");
  root.GetChildByName(longName.c_str());
  update->Enter();
  update->Leave();
  {
    CProfileLog log("report.txt");
    // A null node and a node with an empty name must add no lines, which the line count below
    // confirms.
    WriteProfileReport(nullptr, log);
    CProfileNode unnamed("", nullptr);
    WriteProfileReport(&unnamed, log);
    WriteProfileReport(&root, log);
  }

  const std::vector<std::string> lines = ReadLines(directory / "report.txt");
  // The END block makes three lines because its text begins and ends with line breaks of its own,
  // so the file has 6 + 4 + 3 = 13.
  ASSERT_EQ(lines.size(), 6u + 4u + 3u) << "banner, four report lines, END block";
  // The file holds the program's GBK texts.
  const auto matches = [](const std::string& line, const std::u8string& pattern) {
    return std::regex_match(plat::GbkToUtf8(line), std::regex(Utf8(pattern)));
  };
  // Calls right-aligned in 8 places, then the seconds with four decimals.
  const auto statistics = [](char8_t calls) {
    // The {8} repeats the space before it: one separator and seven places of padding, after which
    // a one-digit count fills the eighth place.
    return u8"调用次数 = {8}" + std::u8string(1, calls) +
           u8" 总时间 = \\d+\\.\\d{4}秒 平均 = \\d+\\.\\d{4}秒 "
           u8"最小 = \\d+\\.\\d{4}秒 最大 = \\d+\\.\\d{4}秒\r";
  };
  // A root in any letter case reports the time since the last reset.
  EXPECT_TRUE(matches(lines[6], u8"_root_ {26}总时间 = \\d+\\.\\d{6}秒\r")) << lines[6];
  // The name column is 32 wide: 6 letters and 26 spaces here, 14 letters and 18 spaces for
  // "ScrolltoCenter".
  EXPECT_TRUE(matches(lines[7], u8"Update {26}" + statistics(u8'1'))) << lines[7];
  // A child comes right after its parent and before the parent's sibling, without indentation.
  // Nodes that were never entered are listed too, with 0 calls.
  EXPECT_TRUE(matches(lines[8], u8"ScrolltoCenter {18}" + statistics(u8'0'))) << lines[8];
  EXPECT_TRUE(matches(lines[9], std::u8string(40, u8'L') + statistics(u8'0'))) << lines[9];
}

}  // namespace
}  // namespace velmora::test
