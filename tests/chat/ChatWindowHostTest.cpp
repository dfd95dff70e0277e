/*
 * Checks how the chat window host chooses between its independent and normal styles, and what that
 * does to the windows. One group runs LoadSettings over different config.ini texts, one places
 * four user-interface windows on the shared desktop, and one creates the real chat window beside a
 * game window. The tests work in a test directory, entered before settings are loaded, because
 * config.ini is looked up relative to the current directory. The desktop and the host from
 * GetChatWindowHost outlive a single test, so tests that change them restore what later ones need.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "chat/ChatWindowHost.h"
#include "interfaces/WindowSystem.h"
#include "platform/Environment.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/Window.h"
#include "tests/support/TestDirectory.h"

namespace {

using velmora::test::TestDirectory;

// Uses the same left,top,right,bottom form as the saved positions in config.ini, so expected
// values can be compared with both.
std::string Text(const plat::Rect& rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
         std::to_string(rect.right) + "," + std::to_string(rect.bottom);
}

plat::Rect RectOf(XWindow& window) {
  plat::Rect rect;
  window.GetRect(rect);
  return rect;
}

// The settings field is the whole text of config.ini; independent is the expected style of both
// the host and the desktop.
struct StyleCase {
  const char* name;
  const char* settings;
  bool fullScreen;
  bool independent;
};

// GoogleTest finds this through the type's namespace and prints the case name instead of raw
// bytes.
void PrintTo(const StyleCase& value, std::ostream* out) { *out << value.name; }

class ChatStyleTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(ChatStyleTest, TheStyleComesFromChatStyleAndIsOffWhileFullScreen) {
  TestDirectory directory(/*enter=*/true);
  directory.Write("config.ini", GetParam().settings);
  CChatWindowHost host;
  host.LoadSettings(GetParam().fullScreen);
  EXPECT_EQ(host.GetChatStyle(), GetParam().independent);
  EXPECT_EQ(XDesktop::GetInstance()->IsIndependentStyle(), GetParam().independent);
  EXPECT_EQ(host.GetFullScreenMode(), GetParam().fullScreen ? 1 : 0);
}

// A missing key means the independent style. The Zero case spells section and key in lower case;
// its expected false therefore also shows that the names are matched without regard to case.
INSTANTIATE_TEST_SUITE_P(
    Settings, ChatStyleTest,
    ::testing::Values(StyleCase{"Missing", "", false, true},
                      StyleCase{"Two", "[Option]\nChatStyle=2\n", false, true},
                      StyleCase{"One", "[Option]\nChatStyle=1\n", false, false},
                      StyleCase{"Zero", "[option]\nchatstyle=0\n", false, false},
                      StyleCase{"MissingFullScreen", "", true, false},
                      StyleCase{"TwoFullScreen", "[Option]\nChatStyle=2\n", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The chat windows of the user interface on the desktop: 451, 474 and 501 that may leave the
// game area, and 472 whose traits follow the style.
class ChatWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (XWindow* window : {&m_normal, &m_system, &m_speaker, &m_traits}) {
      XDesktop::GetInstance()->AddWindow(window);
    }
  }

  void Load(const char* settings) {
    directory.Write("config.ini", settings);
    host.LoadSettings(false);
  }

  // Members are built in this order and destroyed in reverse: the directory is there before the
  // host, and the host goes before the windows.
  TestDirectory directory{/*enter=*/true};
  // The starting rectangles differ from the default places, so a test can tell whether the host
  // has moved a window.
  XWindow m_normal{451, {300, 400, 500, 560}, "normal"};
  XWindow m_system{474, {300, 200, 500, 380}, "system"};
  XWindow m_speaker{501, {300, 40, 500, 190}, "speaker"};
  XWindow m_traits{472, {0, 0, 10, 10}, "traits"};
  CChatWindowHost host;
};

TEST_F(ChatWindowsTest, TheIndependentStylePutsTheWindowsAtTheirSavedOrDefaultPlaces) {
  // Three situations at once: an empty value and an absent one (SpkWndPos is not assumed here, the
  // speaker simply has no entry) both give the default place, while four numbers are used as they
  // stand.
  Load("[Option]\nNorWndPos=\nSysWndPos=20,30,200,300\n");
  EXPECT_EQ(Text(RectOf(m_normal)), "16,382,267,545");
  EXPECT_EQ(Text(RectOf(m_system)), "20,30,200,300");
  EXPECT_EQ(Text(RectOf(m_speaker)), "16,43,267,216");
  EXPECT_EQ(m_normal.GetAlpha(), 0);
  EXPECT_EQ(m_speaker.GetAlpha(), 0);
  // Tests the one bit, as the window may carry other traits.
  EXPECT_NE(m_traits.GetWndTraits() & XWindow::kTraitChatArea, 0u);
}

TEST_F(ChatWindowsTest, TheNormalStyleLeavesTheWindowsInTheGameAreaHalfTransparent) {
  // NorWndPos is given on purpose: in the normal style the saved place must have no effect.
  Load("[Option]\nChatStyle=1\nNorWndPos=1,2,3,4\n");
  EXPECT_EQ(Text(RectOf(m_normal)), "300,400,500,560");
  EXPECT_EQ(Text(RectOf(m_system)), "300,200,500,380");
  EXPECT_EQ(m_system.GetAlpha(), 128);
  EXPECT_EQ(m_traits.GetWndTraits() & XWindow::kTraitChatArea, 0u);
}

TEST_F(ChatWindowsTest, LeavingTheIndependentStyleSavesWhereTheWindowsWere) {
  Load("");
  // Moved after loading, so the saved text must come from the window's present rectangle and not
  // from the settings. The normal window is left alone and is saved at its default place.
  m_system.SetRect({25, 35, 225, 335});
  host.SetChatStyle(false);
  char saved[128] = {};
  plat::ReadProfileString("Option", "SysWndPos", "", saved, sizeof saved, ".\\config.ini");
  EXPECT_STREQ(saved, "25,35,225,335");
  plat::ReadProfileString("Option", "NorWndPos", "", saved, sizeof saved, ".\\config.ini");
  EXPECT_STREQ(saved, "16,382,267,545");
  // The window returns to the rectangle it had before the independent style took it over.
  EXPECT_EQ(Text(RectOf(m_system)), "300,200,500,380");
  EXPECT_EQ(m_system.GetAlpha(), 128);

  host.SetChatStyle(true);
  // Switching back uses the place saved a moment ago, not the default.
  EXPECT_EQ(Text(RectOf(m_system)), "25,35,225,335");
  EXPECT_NE(m_traits.GetWndTraits() & XWindow::kTraitChatArea, 0u);
}

TEST_F(ChatWindowsTest, GoingFullScreenEndsTheIndependentStyle) {
  Load("");
  ASSERT_TRUE(host.GetChatStyle());
  host.SetFullScreenMode(1);
  EXPECT_FALSE(host.GetChatStyle());
  EXPECT_EQ(Text(RectOf(m_normal)), "300,400,500,560");
}

// The desktop may be gone (the window system has not started or has ended): every operation
// checks for it and goes on without it.
TEST_F(ChatWindowsTest, WithoutADesktopEveryOperationGoesOnWithoutIt) {
  // Loaded while the desktop still exists, so the host begins in the independent style and has
  // something to leave.
  Load("");
  XDesktop::Close();
  ASSERT_EQ(XDesktop::GetInstance(), nullptr);
  host.LoadSettings(false);
  host.SetChatStyle(false);
  host.SetChatStyle(true);
  host.ShowChatWindow(plat::show::Hide);
  host.SetInIndependentChat(true);
  host.Redraw();
  host.SetFullScreenMode(1);
  host.ReleaseCanvases();
  // The desktop is shared, so it is opened again for the tests that follow before the results are
  // checked.
  XDesktop::Open();
  // The full-screen call came after SetChatStyle(true) and ended the style again; the flag set by
  // SetInIndependentChat is kept.
  EXPECT_FALSE(host.GetChatStyle());
  EXPECT_TRUE(host.IsInIndependentChat());
}

// The real window, beside a game window (off-screen).
class ChatWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetEnvironment("VELMORA_HEADLESS", "1");
    plat::RegisterWindowClass({"ChatWindowTestGame", &plat::DefaultWindowProcedure, nullptr, 0});
    // Position 100,50 and size 866 by 668; the expected chat window rectangles follow from the
    // position.
    m_game = plat::CreateTopLevelWindow("ChatWindowTestGame", "game", 0, 100, 50, 866, 668,
                                        nullptr);
    ASSERT_NE(m_game, nullptr);
  }

  void TearDown() override { plat::DestroyWindow(m_game); }

  TestDirectory directory{/*enter=*/true};
  plat::WindowHandle m_game = nullptr;
};

TEST_F(ChatWindowTest, TheWindowSitsLeftOfTheGameWindowAndFollowsIt) {
  CChatWindowHost* const host = GetChatWindowHost();
  ASSERT_TRUE(host->Create(nullptr, m_game));
  const plat::WindowHandle window = host->GetWindow();
  plat::Rect rect;
  ASSERT_TRUE(plat::GetWindowRect(window, rect));
  // The left edge lies 257 to the left of the game window's, 100 - 257 = -157, and the tops agree.
  // The size is 290 by 559.
  EXPECT_EQ(Text(rect), "-157,50,133,609");
  EXPECT_FALSE(plat::IsWindowVisible(window)) << "created hidden";

  plat::MoveWindow(m_game, 300, 70, 866, 668, false);
  // Sending returns after the message has been handled, so the new rectangle can be read at once:
  // 300 - 257 = 43, with the size unchanged.
  plat::SendWindowMessage(window, kChatWindowReposition, 0, 0);
  plat::GetWindowRect(window, rect);
  EXPECT_EQ(Text(rect), "43,70,333,629");
}

// Owned by the game window (no task bar button, above it, minimised with it); its class
// shows icon 224, no pointer of its own (the window draws its hand) and a black background.
TEST_F(ChatWindowTest, TheWindowIsOwnedByTheGameWindowAndItsClassHasNoCursor) {
  // The icon is put in place before Create, so that it is there when the window class is set up.
  velmora::test::PlaceProgramResource("icon_224.bmp");
  CChatWindowHost* const host = GetChatWindowHost();
  ASSERT_TRUE(host->Create(nullptr, m_game));
  EXPECT_EQ(plat::GetWindowOwner(host->GetWindow()), m_game);
  plat::WindowClass windowClass;
  ASSERT_TRUE(plat::GetWindowClassOf(host->GetWindow(), windowClass));
  EXPECT_EQ(windowClass.icon, 224u);
  EXPECT_EQ(windowClass.cursor, plat::ClassCursor::None);
  EXPECT_EQ(windowClass.background, plat::ClassBackground::Black);
}

// The boss key hides every window of the game and brings each back as it was.
TEST_F(ChatWindowTest, TheBossKeyHidesTheWindowAndRestoresItAsItWas) {
  CChatWindowHost* const host = GetChatWindowHost();
  ASSERT_TRUE(host->Create(nullptr, m_game));
  const plat::WindowHandle window = host->GetWindow();
  ASSERT_TRUE(host->GetChatStyle());
  // Hides, notes whether the window is still visible, then restores. A false result proves the
  // hiding; the check after each call proves what was restored.
  const auto bossKey = [&] {
    host->SetHiddenByBossKey(true);
    const bool shownWhileHidden = plat::IsWindowVisible(window);
    host->SetHiddenByBossKey(false);
    return shownWhileHidden;
  };

  EXPECT_FALSE(bossKey());
  EXPECT_FALSE(plat::IsWindowVisible(window)) << "hidden by request from the start";

  host->ShowChatWindow(plat::show::Show);
  EXPECT_FALSE(bossKey());
  EXPECT_TRUE(plat::IsWindowVisible(window));

  host->ShowChatWindow(plat::show::Hide);
  EXPECT_FALSE(bossKey());
  EXPECT_FALSE(plat::IsWindowVisible(window));

  // Leaving the independent style hides the window without a request: it stays hidden.
  host->ShowChatWindow(plat::show::Show);
  host->SetChatStyle(false);
  EXPECT_FALSE(bossKey());
  EXPECT_FALSE(plat::IsWindowVisible(window));
  // Without the independent style the window never shows.
  host->ShowChatWindow(plat::show::Show);
  EXPECT_FALSE(plat::IsWindowVisible(window));

  // Nor while the game is full-screen.
  host->SetChatStyle(true);
  // The request to show made without the independent style was remembered, so returning to that
  // style shows the window with no new request.
  ASSERT_TRUE(plat::IsWindowVisible(window));
  host->SetFullScreenMode(1);
  EXPECT_FALSE(bossKey());
  EXPECT_FALSE(plat::IsWindowVisible(window));
  // The host is shared between tests, so full-screen mode is switched off again.
  host->SetFullScreenMode(0);
}

}  // namespace
