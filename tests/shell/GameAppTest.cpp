/*
 * Checks how the server name is built from config.ini and how it is set and read through
 * OnCommand. The tests share the global g_GameApp, so a name stays until the next accepted one
 * replaces it.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/GameApp.h"
#include "shell/RunGame.h"
#include "tests/support/TestDirectory.h"

namespace {

// The number is an address into the string and is valid only while that string lives; a temporary
// lasts until the end of the whole call expression.
std::intptr_t Data(const std::string& text) { return reinterpret_cast<std::intptr_t>(text.c_str()); }

TEST(GameAppTest, TheServerNameComesFromRegionAndWorldOrTheirDefaults) {
  velmora::test::TestDirectory directory(/*enter=*/true);
  PassServerName();
  EXPECT_STREQ(g_GameApp.GetServerName(), "公测区 公测世界");

  // Section names are matched without regard to case.
  directory.Write("config.ini", "[option]\nregion=一区\nWorld=Velmora\n");
  PassServerName();
  EXPECT_STREQ(g_GameApp.GetServerName(), "一区 Velmora");

  // Each key falls back on its own: the region is missing here, the world is not.
  directory.Write("config.ini", "[Option]\nWORLD=w\n");
  PassServerName();
  EXPECT_STREQ(g_GameApp.GetServerName(), "公测区 w");
}

TEST(GameAppTest, ServerNamesOf511CharactersOrMoreAreIgnored) {
  const std::string kept(510, 'k');
  g_GameApp.OnCommand(game_command::SetServerName, Data(kept), 0);
  EXPECT_EQ(g_GameApp.GetServerName(), kept);

  g_GameApp.OnCommand(game_command::SetServerName, Data(std::string(511, 'x')), 0);
  g_GameApp.OnCommand(game_command::SetServerName, 0, 0);
  EXPECT_EQ(g_GameApp.GetServerName(), kept);

  // The name of 510 characters is cut to 255 plus the terminating zero.
  char copy[256] = {};
  g_GameApp.OnCommand(game_command::GetServerName, reinterpret_cast<std::intptr_t>(copy), 0);
  EXPECT_EQ(std::string(copy), std::string(255, 'k'));
}

}  // namespace
