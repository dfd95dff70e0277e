// The trace library's GBK to UTF-8 table against the platform's own conversion, which it
// must match byte for byte, invalid bytes included.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "modules/Trace/GbkCharacterTable.h"
#include "platform/Text.h"

namespace velmora::test {
namespace {

std::string ThroughTable(GbkCharacterTable& table, std::string_view gbk) {
  std::string utf8 = "kept";
  table.AppendUtf8(gbk, utf8);
  EXPECT_TRUE(utf8.starts_with("kept"));
  return utf8.substr(4);
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
    hex += ' ';
  }
  return hex;
}

TEST(TraceCharacterTableTest, EveryBytePairConvertsAsThePlatformConvertsIt) {
  GbkCharacterTable table;
  int mismatches = 0;
  for (int first = 0; first < 256; ++first) {
    // Each pair alone, then followed by ASCII and by a lead byte (which the pair's second
    // byte may take as its partner when the two do not form a character).
    for (int second = 0; second < 256; ++second) {
      const std::string pair{static_cast<char>(first), static_cast<char>(second)};
      for (const std::string& gbk : {pair, pair + "a", pair + "\xB0"}) {
        const std::string expected = plat::GbkToUtf8(gbk);
        if (ThroughTable(table, gbk) != expected && ++mismatches <= 10) {
          ADD_FAILURE() << "GBK " << Hex(gbk) << "gives " << Hex(ThroughTable(table, gbk))
                        << "instead of " << Hex(expected);
        }
      }
    }
    // A byte alone and at the end of a text.
    const std::string single(1, static_cast<char>(first));
    EXPECT_EQ(ThroughTable(table, single), plat::GbkToUtf8(single)) << Hex(single);
    EXPECT_EQ(ThroughTable(table, "x" + single), plat::GbkToUtf8("x" + single)) << Hex(single);
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(TraceCharacterTableTest, TextsOfManyCharactersConvertAsThePlatformConvertsThem) {
  const std::vector<std::string> texts = {
      "",
      "plain ASCII with \t tab",
      "\xBC\xD3\xD4\xD8%s\xBD\xC5\xB1\xBE\xB2\xBB\xB3\xC9\xB9\xA6\xA3\xA1 thread 3",
      "\x81\x40\xFE\xFE\xA1\xA4\xA1\xAA",     // the ends of the ranges, and code page quirks
      "\xB0\xB0\xB0",                         // a character and a lone lead byte at the end
      "\x80\xFF\xB0\x7F\xB0\x0A\xB0",        // bytes no character starts or continues with
      "\xB0\x80\xB0\xFF\xC4\xE3\x81\x30",     // trail bytes out of range
  };
  GbkCharacterTable table;
  for (const std::string& text : texts) {
    // Once while learning its characters and once from the table.
    EXPECT_EQ(ThroughTable(table, text), plat::GbkToUtf8(text)) << Hex(text);
    EXPECT_EQ(ThroughTable(table, text), plat::GbkToUtf8(text)) << Hex(text);
  }
}

TEST(TraceCharacterTableTest, ThreadsLearningTheSameCharactersAgree) {
  std::string text;
  for (int first = 0xB0; first < 0xB8; ++first) {
    for (int second = 0xA1; second < 0xFF; ++second) {
      text += static_cast<char>(first);
      text += static_cast<char>(second);
    }
  }
  const std::string expected = plat::GbkToUtf8(text);
  GbkCharacterTable table;
  std::vector<std::string> results(4);
  {
    std::vector<std::jthread> threads;
    for (std::string& result : results) {
      threads.emplace_back([&] { result = ThroughTable(table, text); });
    }
  }
  for (const std::string& result : results) EXPECT_EQ(result, expected);
}

}  // namespace
}  // namespace velmora::test
