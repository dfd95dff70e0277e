/*
 * Feeds mouse positions straight into the caption buttons and checks which button is hit, how it
 * looks and whether it is clicked. A press picks the current button and captures the mouse,
 * hovering raises or lowers that button, and a release on it reports its index to the callback
 * given to Attach. The fixture collects those indices in clicks_, so a click that must not happen
 * shows up as an extra entry.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Input.h"
#include "platform/Window.h"
#include "shell/CaptionButtons.h"

namespace {

plat::LResult PlainProcedure(plat::WindowHandle window, std::uint32_t message, plat::WParam wParam,
                             plat::LParam lParam) {
  return plat::DefaultWindowProcedure(window, message, wParam, lParam);
}

// Three 18x16 buttons in a row at y 20, as on the 800x600 game window: minimise at 770,
// maximise at 790, close at 810.
class CaptionButtonsTest : public ::testing::Test {
 protected:
  static constexpr int kMinimise = 0;
  static constexpr int kMaximise = 1;
  static constexpr int kClose = 2;

  void SetUp() override {
    static const bool registered =
        plat::RegisterWindowClass({"CaptionButtonsTest", &PlainProcedure, nullptr, 0});
    ASSERT_TRUE(registered);
    window_ = plat::CreateTopLevelWindow("CaptionButtonsTest", "", 0, 0, 0, 866, 668, nullptr);
    ASSERT_NE(window_, nullptr);
    // Buttons are numbered in the order they are added, which is what kMinimise, kMaximise and
    // kClose stand for.
    for (const int x : {770, 790, 810}) buttons_.AddButton({x, 20, x + 18, 36}, 237, 238);
    buttons_.Attach(window_, [this](int index) { clicks_.push_back(index); });
  }
  void TearDown() override { plat::DestroyWindow(window_); }

  // The middle of a button, as they lie 20 apart and are 18 wide: kMaximise gives x = 770 + 20 + 9
  // = 799.
  static plat::Point On(int button) { return {770 + 20 * button + 9, 28}; }
  static constexpr plat::Point kOffButtons{700, 28};

  plat::WindowHandle window_ = nullptr;
  CCaptionButtons buttons_;
  std::vector<int> clicks_;
};

TEST_F(CaptionButtonsTest, ARectangleHoldsItsTopLeftButNotItsRightOrBottomEdge) {
  EXPECT_EQ(buttons_.HitTest({770, 20}), kMinimise);
  // The last pixel inside: the right edge 788 and the bottom edge 36 are already outside.
  EXPECT_EQ(buttons_.HitTest({787, 35}), kMinimise);
  EXPECT_EQ(buttons_.HitTest({788, 28}), -1);  // the gap between two buttons
  EXPECT_EQ(buttons_.HitTest({790, 28}), kMaximise);
  EXPECT_EQ(buttons_.HitTest({815, 36}), -1);
  EXPECT_EQ(buttons_.HitTest({769, 28}), -1);
}

TEST_F(CaptionButtonsTest, PressAndReleaseOnTheSameButtonClicksIt) {
  buttons_.Press(On(kClose));
  EXPECT_TRUE(buttons_.IsPressed());
  EXPECT_EQ(buttons_.GetCurrent(), kClose);
  // State 1 is drawn down, 0 is up.
  EXPECT_EQ(buttons_.GetState(kClose), 1);
  // The capture lets the window learn of a release outside it, without which the button would stay
  // pressed.
  EXPECT_EQ(plat::GetMouseCapture(), window_);

  buttons_.Release(On(kClose));
  EXPECT_EQ(clicks_, std::vector<int>{kClose});
  EXPECT_FALSE(buttons_.IsPressed());
  EXPECT_EQ(buttons_.GetCurrent(), -1);
  EXPECT_EQ(buttons_.GetState(kClose), 0);
  EXPECT_EQ(plat::GetMouseCapture(), nullptr);
}

TEST_F(CaptionButtonsTest, LeavingThePressedButtonPopsItUpAndComingBackPressesItAgain) {
  buttons_.Press(On(kMaximise));
  buttons_.Hover(kOffButtons);
  EXPECT_EQ(buttons_.GetState(kMaximise), 0);
  // The button is up but still current, which is why coming back can press it again.
  EXPECT_EQ(buttons_.GetCurrent(), kMaximise);
  buttons_.Hover(On(kMaximise));
  EXPECT_EQ(buttons_.GetState(kMaximise), 1);
  // Over another button nothing changes: neither that one nor the pressed one.
  buttons_.Hover(On(kClose));
  EXPECT_EQ(buttons_.GetState(kMaximise), 1);
  EXPECT_EQ(buttons_.GetState(kClose), 0);
}

TEST_F(CaptionButtonsTest, ReleasingAnywhereElseClicksNothing) {
  for (const plat::Point releasePoint : {kOffButtons, On(kMaximise)}) {
    buttons_.Press(On(kClose));
    // Over the maximise button this hover leaves close down, as the test above shows, so the
    // release itself has to raise it.
    buttons_.Hover(releasePoint);
    buttons_.Release(releasePoint);
    EXPECT_EQ(buttons_.GetState(kClose), 0);
    EXPECT_EQ(buttons_.GetCurrent(), -1);
    EXPECT_EQ(plat::GetMouseCapture(), nullptr);
  }
  EXPECT_TRUE(clicks_.empty());
}

TEST_F(CaptionButtonsTest, APressBesideTheButtonsOrAMereHoverPressesNoButton) {
  buttons_.Press(kOffButtons);
  // IsPressed follows the mouse button, not a caption button: it is true here although none is
  // current and no capture was taken.
  EXPECT_TRUE(buttons_.IsPressed());
  EXPECT_EQ(buttons_.GetCurrent(), -1);
  EXPECT_EQ(plat::GetMouseCapture(), nullptr);
  // Moving onto a button with the mouse button still down does not press it either.
  buttons_.Hover(On(kClose));
  EXPECT_EQ(buttons_.GetState(kClose), 0);
  buttons_.Release(On(kClose));
  EXPECT_TRUE(clicks_.empty());
}

}  // namespace
