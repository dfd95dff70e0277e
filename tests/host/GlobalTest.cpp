/*
 * Checks that CGlobal takes its client type from config.ini in the current directory, with 1 as
 * the default, and gives back the shared values set on it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Global.h"
#include "tests/support/TestDirectory.h"

namespace {

TEST(GlobalTest, TheClientTypeComesFromTheSettingsWithOneAsDefault) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"", 1},
      {"[Option]\nClientType=1\n", 1},
      {"[Option]\nClientType=2\n", 2},
      {"[OPTION]\nclienttype=7\n", 7},
  };
  for (const auto& [settings, expected] : cases) {
    // Entered before CGlobal is built, and new for each case, so no earlier config.ini is found.
    // The empty case writes no file at all.
    velmora::test::TestDirectory directory(/*enter=*/true);
    if (!settings.empty()) directory.Write("config.ini", settings);
    CGlobal global;
    EXPECT_EQ(global.GetClientType(), expected) << settings;
  }
}

TEST(GlobalTest, SharedValuesAreKeptForTheModules) {
  CGlobal global;
  EXPECT_EQ(global.GetShared1(), 0);
  EXPECT_EQ(global.SetShared1(7), 1);
  EXPECT_EQ(global.GetShared1(), 7);
  global.SetShared2(-3);
  EXPECT_EQ(global.GetShared2(), -3);
  global.SetShared3(11);
  EXPECT_EQ(global.GetShared3(), 11);
  // Modules that are not created answer null.
  EXPECT_EQ(global.GetSound(), nullptr);
  EXPECT_EQ(global.GetFriendClient2(), nullptr);
  EXPECT_NE(global.GetLoginInfo(), nullptr);
}

}  // namespace
