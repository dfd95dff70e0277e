/*
 * Checks the conversions between GBK and UTF-8 in both directions, and the text that debug output
 * writes. Expected UTF-8 comes from u8 literals passed through Utf8, while plain literals supply
 * the GBK side, so the tests depend on those being compiled as GBK. Besides round trips, they fix
 * what malformed or unmappable input turns into and that parallel calls do not disturb one
 * another.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/DebugOutput.h"
#include "platform/Text.h"

namespace {

std::string Utf8(std::u8string_view text) {
  // The length is passed along, so a zero byte inside the text does not end the copy.
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

const std::string kReplacement = Utf8(u8"\uFFFD");

TEST(TextTest, ChineseTextRoundTrips) {
  // Narrow literals are GBK bytes in this program.
  const std::string gbk = "出错: 初始化游戏系统失败 (Velmora)";
  const std::string utf8 = Utf8(u8"出错: 初始化游戏系统失败 (Velmora)");
  // Fails if narrow literals were compiled as UTF-8, in which case the program's GBK text would
  // not be GBK at all.
  EXPECT_NE(gbk, utf8);
  EXPECT_EQ(plat::GbkToUtf8(gbk), utf8);
  EXPECT_EQ(plat::Utf8ToGbk(utf8), gbk);
  EXPECT_EQ(plat::GbkToUtf8(""), "");
  EXPECT_EQ(plat::Utf8ToGbk(""), "");
}

TEST(TextTest, LongTextRoundTrips) {
  std::string gbk;
  std::string utf8;
  // Ends with 30000 GBK bytes and 45000 UTF-8 bytes: two against three per character.
  for (int i = 0; i < 5000; ++i) {
    gbk += "公测区";
    utf8 += Utf8(u8"公测区");
  }
  EXPECT_EQ(plat::GbkToUtf8(gbk), utf8);
  EXPECT_EQ(plat::Utf8ToGbk(utf8), gbk);
}

TEST(TextTest, InvalidGbkBytesBecomeReplacementCharacters) {
  struct Case {
    std::string gbk;
    std::string utf8;
  };
  // The literal is split after \xFF because a following B would be read as another hex digit of
  // the escape.
  const Case cases[] = {
      {"A\xFF" "B", "A" + kReplacement + "B"},
      {"\xFF", kReplacement},
      // A lead byte with a trail byte that cannot follow it: the next character survives.
      {"\x81\x20x", kReplacement + " x"},
      // A character cut off at the end.
      {"ok\xB3", "ok" + kReplacement},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plat::GbkToUtf8(c.gbk), c.utf8) << c.gbk;
  }
}

TEST(TextTest, InvalidOrForeignUtf8BecomesQuestionMarks) {
  struct Case {
    std::string utf8;
    std::string gbk;
  };
  const Case cases[] = {
      {"A\xFF" "B", "A?B"},
      {"\xC3", "?"},
      {"x\xE4\xB8", "x??"},
      {"\x80\x80", "??"},
      // Overlong forms and surrogates are no characters: each of their bytes is stray.
      {"\xE0\x80\xAF", "???"},
      {"\xC0\xAF", "??"},
      {"\xED\xA0\x80", "???"},
      {"\xF4\x90\x80\x80", "????"},
      // A character GBK lacks is one question mark, not one per byte.
      {Utf8(u8"a\U0001F600b"), "a?b"},
      {Utf8(u8"出\U0001F600错"), "出?错"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plat::Utf8ToGbk(c.utf8), c.gbk) << c.utf8;
  }
}

TEST(TextTest, ConvertsOnSeveralThreadsAtOnce) {
  const std::string gbk = "请执行桌面或开始菜单的Velmora运行游戏!";
  const std::string utf8 = Utf8(u8"请执行桌面或开始菜单的Velmora运行游戏!");
  std::vector<int> failures(4, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < failures.size(); ++t) {
    // t is copied because the loop goes on changing it. Each thread counts in its own element, so
    // the counters need no lock, and they are read only after the joins.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        if (plat::GbkToUtf8(gbk) != utf8 || plat::Utf8ToGbk(utf8) != gbk) ++failures[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (const int count : failures) EXPECT_EQ(count, 0);
}

TEST(DebugOutputTest, WritesTheTextAsUtf8Unchanged) {
  testing::internal::CaptureStderr();
  plat::WriteDebugOutput("初始化游戏系统失败\r\n");
  plat::WriteDebugOutput("no line end");
  plat::WriteDebugOutput("");
  plat::WriteDebugOutput(nullptr);
  // The four calls run together: no line end is added, and empty and null text leave no trace.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            Utf8(u8"初始化游戏系统失败\r\nno line end"));
}

}  // namespace
