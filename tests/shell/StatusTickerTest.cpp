/*
 * Steps a status ticker through chosen times and checks the text and colour it shows at each.
 * AllTexts fills every entry, ShownLines asks a new ticker at each time in kEntryStarts, and
 * ShownTexts keeps just the texts of those lines. The tests then empty single texts to see what
 * takes their place. The ticker moves on inside Select, so the times are given in rising order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "interfaces/Canvas.h"
#include "shell/StatusTicker.h"

namespace {

constexpr std::uint16_t kGreen = Rgb565(54, 186, 34);
constexpr std::uint16_t kNoticeColour = Rgb565(255, 0, 0);

StatusTexts AllTexts() {
  StatusTexts texts;
  texts.versionText = "v1.0";
  texts.serverName = "一区 Velmora";
  texts.ping = 35;
  texts.noticeText = "您今天获赠的免费时长还有3小时";
  texts.noticeColour = kNoticeColour;
  // Expected on screen as 2024.03.03 14:05:09; the 0 between month and day has no place in that
  // text.
  texts.localTime = plat::LocalTime{2024, 3, 0, 3, 14, 5, 9, 0};
  return texts;
}

// The first time each of the five entries is shown, and the first entry again: each entry
// lasts its duration plus one millisecond.
constexpr std::uint32_t kEntryStarts[] = {0, 2001, 5002, 7003, 10004, 16005};

std::vector<StatusLine> ShownLines(const StatusTexts& texts) {
  CStatusTicker ticker;
  std::vector<StatusLine> shown;
  for (std::uint32_t start : kEntryStarts) shown.push_back(ticker.Select(start, texts));
  return shown;
}

std::vector<std::string> ShownTexts(const StatusTexts& texts) {
  std::vector<std::string> shown;
  for (const StatusLine& line : ShownLines(texts)) shown.push_back(line.text);
  return shown;
}

TEST(StatusTickerTest, ShowsTheFiveEntriesInTurnEachForItsDuration) {
  const StatusTexts texts = AllTexts();
  EXPECT_EQ(ShownTexts(texts),
            (std::vector<std::string>{"v1.0", "一区 Velmora", "2024.03.03 14:05:09", "Ping: 35",
                                      "您今天获赠的免费时长还有3小时", "v1.0"}));

  // An entry stays until more than its duration has passed.
  CStatusTicker ticker;
  // The first call starts the clock, here at 100. At 2100 exactly 2000 ms have passed and the
  // entry stays; at 2101 the next one begins, and at 5101 its 3000 ms are used up but not
  // exceeded.
  EXPECT_EQ(ticker.Select(100, texts).text, "v1.0");
  EXPECT_EQ(ticker.Select(2100, texts).text, "v1.0");
  EXPECT_EQ(ticker.Select(2101, texts).text, "一区 Velmora");
  EXPECT_EQ(ticker.Select(5101, texts).text, "一区 Velmora");
}

TEST(StatusTickerTest, OnlyAShownNoticeHasItsOwnColour) {
  StatusTexts texts = AllTexts();
  const std::vector<StatusLine> lines = ShownLines(texts);
  for (std::size_t entry = 0; entry < lines.size(); ++entry) {
    // Index 4 is the notice, asked for at 10004; index 5 is the version text again, back in green.
    EXPECT_EQ(lines[entry].colour, entry == 4 ? kNoticeColour : kGreen) << "entry " << entry;
  }

  texts.noticeText = "";
  // An empty notice keeps its turn, but the text that fills it does not take the notice colour.
  const StatusLine fallBack = ShownLines(texts)[4];
  EXPECT_EQ(fallBack.text, "一区 Velmora");
  EXPECT_EQ(fallBack.colour, kGreen);
}

TEST(StatusTickerTest, EmptyEntriesFallBackToTheServerNameThenTheVersionText) {
  StatusTexts texts = AllTexts();
  texts.versionText = "";
  // A ping of 0 counts as an empty entry.
  texts.ping = 0;
  texts.noticeText = "";
  EXPECT_EQ(ShownTexts(texts),
            (std::vector<std::string>{"一区 Velmora", "一区 Velmora", "2024.03.03 14:05:09",
                                      "一区 Velmora", "一区 Velmora", "一区 Velmora"}));

  texts.versionText = "v1.0";
  texts.serverName = "";
  EXPECT_EQ(ShownTexts(texts), (std::vector<std::string>{"v1.0", "v1.0", "2024.03.03 14:05:09",
                                                         "v1.0", "v1.0", "v1.0"}));

  // With both fallbacks empty the other entries stay blank; the time needs no fallback.
  texts.versionText = "";
  EXPECT_EQ(ShownTexts(texts),
            (std::vector<std::string>{"", "", "2024.03.03 14:05:09", "", "", ""}));
}

}  // namespace
