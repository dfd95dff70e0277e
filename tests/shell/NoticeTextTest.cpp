/*
 * Checks the rewriting of notices that contain the marker for remaining time, first as a plain
 * function and then through the command that stores the notice and its colour.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "interfaces/Canvas.h"
#include "shell/GameApp.h"
#include "shell/NoticeText.h"

namespace {

struct NoticeCase {
  const char* name;
  const char* text;
  const char* shown;
};

void PrintTo(const NoticeCase& value, std::ostream* out) { *out << value.name; }

class NoticeTextTest : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(NoticeTextTest, SpellsOutTheRemainingTimeByItsKind) {
  EXPECT_EQ(RewriteNoticeText(GetParam().text), GetParam().shown);
}

// The first comma or semicolon selects the phrase and is removed, wherever it stands; a comma
// before the marker counts as well. With neither, the marker is kept and gets a prefix.
INSTANTIATE_TEST_SUITE_P(
    Texts, NoticeTextTest,
    ::testing::Values(
        NoticeCase{"Comma", "剩余时长3小时20分,", "您今天获赠的免费时长还有3小时20分"},
        NoticeCase{"CommaBefore", "今天,剩余时长5分钟", "今天您今天获赠的免费时长还有5分钟"},
        NoticeCase{"Semicolon", "剩余时长3小时;", "您在优惠活动中获赠的时长还有3小时"},
        NoticeCase{"Neither", "剩余时长1小时", "充值剩余时长1小时"},
        // The comma wins over the semicolon; only the first of each is touched.
        NoticeCase{"FirstOnly", "剩余时长1小时;剩余时长,2,",
                   "您今天获赠的免费时长还有1小时;剩余时长2,"},
        // Without the marker nothing changes, commas included.
        NoticeCase{"NoMarker", "欢迎,光临;", "欢迎,光临;"}, NoticeCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The limit holds for input and output alike: text cut on entry grows by the prefix and must be
// cut again. The size counts bytes, so each Chinese character takes several of them.
TEST(NoticeTextLengthTest, TakesAndGivesAtMost511Characters) {
  const std::string longText = "剩余时长" + std::string(600, 'x');
  const std::string shown = RewriteNoticeText(longText.c_str());
  EXPECT_EQ(shown.size(), 511u);
  EXPECT_EQ(shown.rfind("充值剩余时长xxx", 0), 0u);

  // A comma past the 511th character is not part of the notice.
  const std::string lateComma = "剩余时长" + std::string(520, 'y') + ",";
  // The 520 letters alone push the comma past the limit, so the notice is treated as having
  // neither mark.
  EXPECT_EQ(RewriteNoticeText(lateComma.c_str()).rfind("充值剩余时长", 0), 0u);
}

TEST(NoticeCommandTest, Command1115SetsTheRewrittenNoticeAndItsColour) {
  g_GameApp.OnCommand(game_command::SetNotice,
                      reinterpret_cast<std::intptr_t>("剩余时长2小时;"), 0x00FF8000);
  EXPECT_STREQ(g_GameApp.GetNoticeText(), "您在优惠活动中获赠的时长还有2小时");
  EXPECT_EQ(g_GameApp.GetNoticeColour(), Rgb565(255, 128, 0));

  // The colour is read as red, green, blue from the high byte down, so 0xFF is blue. A null text
  // empties the notice but still sets the colour.
  g_GameApp.OnCommand(game_command::SetNotice, 0, 0x000000FF);
  EXPECT_STREQ(g_GameApp.GetNoticeText(), "");
  EXPECT_EQ(g_GameApp.GetNoticeColour(), Rgb565(0, 0, 255));
}

}  // namespace
