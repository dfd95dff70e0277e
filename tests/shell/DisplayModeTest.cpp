/*
 * Runs CDisplayMode against an in-memory display that serves a prepared mode list and records the
 * changes asked of it, so the real screen mode is not touched through it. The selection tests call
 * SelectFullScreenMode directly and read the recorded entry or the trace lines. The toggle tests
 * pass a real game window through ToggleFullScreen and compare its rectangle and the recorded
 * changes after each switch. Each fake is declared before the CDisplayMode that refers to it,
 * because the destructor of that object can still send a last change.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/Global.h"
#include "platform/Display.h"
#include "platform/Window.h"
#include "shell/GameWindow.h"
#include "tests/shell/ShellWindowTestSupport.h"
#include "tests/support/TestDirectory.h"
#include "windowing/DisplayMode.h"

namespace {

using shell_test::Trace;

// A display with a fixed list of modes.
class FakeDisplay final : public IDisplayModes {
 public:
  bool QueryCurrent(plat::DisplayMode& mode) override {
    // An empty desktop makes the query fail and leaves the caller's mode as it was.
    if (!desktop) return false;
    mode = *desktop;
    return true;
  }
  // Serves the list by index from 0. The first number past the end returns false without touching
  // the entry, which is how a caller counting upwards learns that the list is over; an empty list
  // fails at number 0.
  bool Enumerate(std::uint32_t number, DisplayModeEntry& entry) override {
    if (number >= modes.size()) return false;
    entry.mode = modes[number];
    entry.number = number;
    return true;
  }
  long ChangeFullScreen(const DisplayModeEntry& entry) override {
    // Recorded before the result is returned, so a change that is told to fail still shows up in
    // the list.
    changes.push_back(entry);
    return changeResult;
  }
  long RestoreDesktop() override {
    ++restores;
    return plat::display_change::Successful;
  }

  // The saved desktop that the toggle tests expect back: 1280 by 1024, 32 bits, 75 Hz. The
  // selection test overwrites only its frequency.
  std::optional<plat::DisplayMode> desktop = plat::DisplayMode{1280, 1024, 32, 75};
  std::vector<plat::DisplayMode> modes;
  long changeResult = plat::display_change::Successful;
  std::vector<DisplayModeEntry> changes;
  int restores = 0;
};

plat::DisplayMode Mode(std::uint32_t width, std::uint32_t height, std::uint32_t bits,
                       std::uint32_t frequency) {
  return {width, height, bits, frequency};
}

// The last argument of SelectFullScreenMode, 75, is the default frequency. It stands in for a zero
// on either side: with a desktop at 0 the limit becomes 75, so 85 is refused and 72 taken, and a
// listed mode at 0 is applied as 75. In the tie case the modes 0 and 2 both have 75 Hz and number
// 2 is chosen, so an equal frequency must replace the earlier candidate.
TEST(SelectFullScreenModeTest, TakesTheHighestFrequencyNotAboveTheDesktopsAndTheLaterOnATie) {
  struct Case {
    const char* what;
    std::uint32_t desktopFrequency;
    std::vector<plat::DisplayMode> modes;
    int chosenNumber;  // -1: none
    std::uint32_t appliedFrequency;
  };
  const Case cases[] = {
      {"60 and 75 Hz with the desktop at 75", 75,
       {Mode(800, 600, 16, 60), Mode(800, 600, 16, 75)}, 1, 75},
      {"above the desktop's frequency is never taken", 75,
       {Mode(800, 600, 16, 85), Mode(800, 600, 16, 60)}, 1, 60},
      {"nothing at or below the desktop's frequency", 75,
       {Mode(800, 600, 16, 85), Mode(800, 600, 16, 100)}, -1, 0},
      {"a tie goes to the later mode", 75,
       {Mode(800, 600, 16, 75), Mode(800, 600, 16, 60), Mode(800, 600, 16, 75)}, 2, 75},
      {"only the exact size and depth count", 75,
       {Mode(800, 600, 32, 75), Mode(1024, 768, 16, 75), Mode(800, 600, 16, 70),
        Mode(640, 600, 16, 75)},
       2, 70},
      {"a desktop without a frequency is limited by the default", 0,
       {Mode(800, 600, 16, 85), Mode(800, 600, 16, 72)}, 1, 72},
      {"a mode without a frequency is applied with the default", 75,
       {Mode(800, 600, 16, 0)}, 0, 75},
      {"no modes at all", 75, {}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDisplay display;
    // The fake is filled in before CDisplayMode is built, so the object sees this case's desktop
    // even when it reads it in its constructor.
    display.desktop->frequency = c.desktopFrequency;
    display.modes = c.modes;
    CDisplayMode displayMode(display);
    EXPECT_EQ(displayMode.SelectFullScreenMode(800, 600, 16, 75), c.chosenNumber >= 0);
    if (c.chosenNumber < 0) {
      // With no candidate the call must fail before a switch is attempted, not attempt one and
      // report its failure.
      EXPECT_TRUE(display.changes.empty());
      continue;
    }
    // Fatal on purpose: the lines below index the first entry, which must exist.
    ASSERT_EQ(display.changes.size(), 1u);
    EXPECT_EQ(display.changes[0].number, static_cast<std::uint32_t>(c.chosenNumber));
    EXPECT_EQ(display.changes[0].mode.frequency, c.appliedFrequency);
    EXPECT_EQ(display.changes[0].mode.width, 800u);
    // In the default orientation, marked to be set.
    EXPECT_TRUE(display.changes[0].mode.orientationValid);
    EXPECT_EQ(display.changes[0].mode.orientation, 0u);
  }
}

TEST(SelectFullScreenModeTest, TracesTheDesktopFrequencyEveryMatchAndTheLastModeListed) {
  FakeDisplay display;
  display.modes = {Mode(800, 600, 16, 60), Mode(800, 600, 16, 85), Mode(1024, 768, 32, 60)};
  CDisplayMode displayMode(display);
  // Cleared after construction, so that only lines traced by the selection itself are compared.
  Trace().lines.clear();
  ASSERT_TRUE(displayMode.SelectFullScreenMode(800, 600, 16, 75));
  // Both 800*600*16 modes are traced as matches, but only the 60 Hz one gets the "TestMode Ok!"
  // line, since 85 is above the limit of 75. The 1024*768*32 mode matches nothing and appears only
  // in the closing DEVMODE line, because it is the last one enumerated and not because it was
  // chosen.
  const std::vector<std::string> expected = {
      "OriginFreq = 75",  "800*600*16 60", "TestMode Ok! 800*600*16 60",
      "800*600*16 85",    "DEVMODE = 1024*768*32 60",
  };
  EXPECT_EQ(Trace().lines, expected);
}

// The 60 Hz mode passes the selection, so the false result can come only from the display's answer
// to the change.
TEST(SelectFullScreenModeTest, AFailedSwitchIsAFailure) {
  FakeDisplay display;
  display.modes = {Mode(800, 600, 16, 60)};
  display.changeResult = plat::display_change::BadMode;
  CDisplayMode displayMode(display);
  EXPECT_FALSE(displayMode.SelectFullScreenMode(800, 600, 16, 75));
}

// Toggling moves a real (off-screen) game window.
class ToggleFullScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g.m_nClientType = 1;
    window_ = CreateGameWindow(nullptr);
    ASSERT_NE(window_, nullptr);
    // The tests count on these numbers: position 100, 50 and an outer size of 866 by 668 around a
    // game area of 800 by 600.
    plat::MoveWindow(window_, 100, 50, 866, 668, false);
  }
  void TearDown() override { plat::DestroyWindow(window_); }

  plat::Rect WindowRect() const {
    plat::Rect rect;
    plat::GetWindowRect(window_, rect);
    return rect;
  }

  plat::WindowHandle window_ = nullptr;
};

// The game window's class: icon 224, the arrow and a black background.
TEST_F(ToggleFullScreenTest, TheGameWindowsClassHasTheIconTheArrowAndABlackBackground) {
  // The picture is put in place before a second window is created, since the one from SetUp
  // already exists by then.
  velmora::test::PlaceProgramResource("icon_224.bmp");
  const plat::WindowHandle window = CreateGameWindow(nullptr);
  ASSERT_NE(window, nullptr);
  plat::WindowClass windowClass;
  ASSERT_TRUE(plat::GetWindowClassOf(window, windowClass));
  EXPECT_EQ(windowClass.icon, 224u);
  EXPECT_EQ(windowClass.cursor, plat::ClassCursor::Arrow);
  EXPECT_EQ(windowClass.background, plat::ClassBackground::Black);
  plat::DestroyWindow(window);
}

TEST_F(ToggleFullScreenTest, FullScreenPutsTheGameAreaAtTheScreensOriginAndBackCentresTheWindow) {
  FakeDisplay display;
  display.modes = {Mode(800, 600, 16, 60)};
  {
    // The inner scope ends the object's life before the last checks, which look at what its
    // destructor did.
    CDisplayMode displayMode(display);
    EXPECT_EQ(displayMode.ToggleFullScreen(window_, 800, 600, 16, 75), 0);
    EXPECT_TRUE(displayMode.IsFullScreen());
    // The window keeps its outer size and is moved up and left by the frame around the game area.
    // Of the 866 - 800 = 66 extra pixels in width, 33 lie on each side, hence -33; the game area
    // starts 38 pixels below the window's top, hence -38.
    EXPECT_EQ(WindowRect().left, -33);
    EXPECT_EQ(WindowRect().top, -38);
    EXPECT_EQ(WindowRect().right - WindowRect().left, 866);

    // Back: the desktop mode saved at the start, as a full-screen change.
    EXPECT_EQ(displayMode.ToggleFullScreen(window_, 800, 600, 16, 75), 1);
    EXPECT_FALSE(displayMode.IsFullScreen());
    ASSERT_EQ(display.changes.size(), 2u);
    EXPECT_EQ(display.changes[1].mode.width, 1280u);
    EXPECT_EQ(display.changes[1].mode.height, 1024u);
    EXPECT_EQ(display.changes[1].mode.bitsPerPixel, 32u);
    EXPECT_EQ(display.changes[1].mode.frequency, 75u);
    // The expected place is computed from the real screen, which the fake display does not change.
    // On a 1920 by 1080 screen it would be 527, 206. The old position 100, 50 is not restored.
    EXPECT_EQ(WindowRect().left, (plat::ScreenWidth() - 866) / 2);
    EXPECT_EQ(WindowRect().top, (plat::ScreenHeight() - 668) / 2);

    // Full-screen again: the end of the object gives the desktop its saved mode back.
    displayMode.ToggleFullScreen(window_, 800, 600, 16, 75);
  }
  // Three toggles and the destructor make four changes. The last one carries the saved 1280 mode
  // through ChangeFullScreen, so RestoreDesktop is never called.
  ASSERT_EQ(display.changes.size(), 4u);
  EXPECT_EQ(display.changes[3].mode.width, 1280u);
  EXPECT_EQ(display.restores, 0);
}

// The only mode is above the desktop's 75 Hz, so the selection fails. The result 1 is the same as
// after a return to the window, and the window must not be moved before the mode switch has
// succeeded.
TEST_F(ToggleFullScreenTest, WithoutAMatchingModeTheWindowStaysWhereItIs) {
  FakeDisplay display;
  display.modes = {Mode(800, 600, 16, 85)};
  CDisplayMode displayMode(display);
  EXPECT_EQ(displayMode.ToggleFullScreen(window_, 800, 600, 16, 75), 1);
  EXPECT_FALSE(displayMode.IsFullScreen());
  EXPECT_EQ(WindowRect().left, 100);
  EXPECT_EQ(WindowRect().top, 50);
}

}  // namespace
