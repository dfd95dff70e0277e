/*
 * Drives a popup window through the platform's window functions and checks both the resulting
 * state and the messages that arrive. Procedure logs each message in g_seen before it answers it,
 * and the fixture reads that log through Last and Taken. Taken empties the log, so a test looks up
 * single messages with Last first and then compares the whole sequence. The log and the maximise
 * answers are globals because a window procedure is a plain function.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/Display.h"
#include "platform/Environment.h"
#include "platform/Input.h"
#include "platform/LastError.h"
#include "platform/Messages.h"
#include "platform/Window.h"

namespace {

// One logged message. lParam is kept as the raw number; where it carried a pointer, that pointer
// is good only while the message is being handled.
struct Seen {
  plat::WindowHandle window;
  std::uint32_t id;
  plat::WParam wParam;
  plat::LParam lParam;
};
std::vector<Seen> g_seen;
// Set by the test: the maximised size and place the procedure answers.
plat::Point g_maxSize{640, 480};
// Neither value is reset between tests, so a test that maximises sets both itself.
plat::Point g_maxPosition{0, 0};

// Logging comes before the answer, so a message that the default procedure sends in turn stands
// after the one that caused it. The Alt+F4 test relies on that order.
plat::LResult Procedure(plat::WindowHandle window, std::uint32_t id, plat::WParam wParam,
                        plat::LParam lParam) {
  g_seen.push_back({window, id, wParam, lParam});
  switch (id) {
    case plat::msg::NcCalcSize: {
      // The client area loses 4 on the left and 6 at the top, while right and bottom stay. The
      // uneven amounts make client and window coordinates differ in x and y by distinct values, so
      // mixing them up shows.
      auto* rect = reinterpret_cast<plat::Rect*>(lParam);
      rect->left += 4;
      rect->top += 6;
      return 0;
    }
    case plat::msg::GetMinMaxInfo: {
      auto* info = reinterpret_cast<plat::MinMaxInfo*>(lParam);
      info->maxSize = g_maxSize;
      info->maxPosition = g_maxPosition;
      return 0;
    }
    default:
      return plat::DefaultWindowProcedure(window, id, wParam, lParam);
  }
}

// Messages are removed without being dispatched, so leftovers reach neither the log nor the next
// test.
void DrainQueue() {
  plat::Message message;
  while (plat::PeekWindowMessage(message, plat::kPeekRemove)) {
  }
}

class WindowBehaviourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests expect a platform without a screen, so this is set before the window is made.
    plat::SetEnvironment("VELMORA_HEADLESS", "1");
    // SetUp runs for each test, but a class name can be registered only once in the process; the
    // static keeps the first result.
    static const bool registered =
        plat::RegisterWindowClass({"BehaviourTestWindow", &Procedure, nullptr, 0});
    ASSERT_TRUE(registered);
    // Created with no size and then moved, so every test starts from the same rectangle: left 10,
    // top 20, right 110, bottom 100.
    window_ = plat::CreateTopLevelWindow("BehaviourTestWindow", "t", plat::style::Popup, 0, 0, 0, 0,
                                         nullptr);
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(plat::MoveWindow(window_, 10, 20, 100, 80, true));
    // Drops what creation and the first move sent, so the log starts empty.
    g_seen.clear();
  }
  void TearDown() override {
    plat::DestroyWindow(window_);
    // Drained after the window is destroyed, so that anything the destruction queues is removed as
    // well.
    DrainQueue();
  }

  // The messages seen since the last call, by number. Background erasing is left out: Windows
  // sends it as part of painting, when and as often as the update region asks.
  std::vector<std::uint32_t> Taken() {
    std::vector<std::uint32_t> ids;
    for (const Seen& seen : g_seen) {
      if (seen.id != plat::msg::EraseBackground) ids.push_back(seen.id);
    }
    // The skipped erase messages go too, and pointers handed out by Last are dead from here on.
    g_seen.clear();
    return ids;
  }
  // Searches from the newest entry back and gives null when the message was not seen. The pointer
  // leads into g_seen, so it holds only until another message is logged or the log is cleared.
  const Seen* Last(std::uint32_t id) const {
    for (auto it = g_seen.rbegin(); it != g_seen.rend(); ++it) {
      if (it->id == id) return &*it;
    }
    return nullptr;
  }

  plat::WindowHandle window_ = nullptr;
};

TEST_F(WindowBehaviourTest, MovingAndSizingSendWhatChangedWithClientCoordinates) {
  // Only x changes, from 10 to 30, so Move comes alone. With the procedure's insets the client
  // area lies at 30 + 4 = 34 and 20 + 6 = 26.
  ASSERT_TRUE(plat::MoveWindow(window_, 30, 20, 100, 80, true));
  ASSERT_NE(Last(plat::msg::Move), nullptr);
  // Move carries the client area's screen position.
  EXPECT_EQ(plat::SignedLowWord(Last(plat::msg::Move)->lParam), 34);
  EXPECT_EQ(plat::SignedHighWord(Last(plat::msg::Move)->lParam), 26);
  EXPECT_EQ(Taken(), std::vector<std::uint32_t>{plat::msg::Move});

  // The place stays and only the size changes, so no Move is sent. NcCalcSize has to come first
  // because Size reports the client area it yields: 200 - 4 = 196 by 90 - 6 = 84.
  ASSERT_TRUE(plat::MoveWindow(window_, 30, 20, 200, 90, true));
  const Seen* size = Last(plat::msg::Size);
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->wParam, plat::size_type::Restored);
  EXPECT_EQ(plat::LowWord(size->lParam), 196u);
  EXPECT_EQ(plat::HighWord(size->lParam), 84u);
  EXPECT_EQ(Taken(), (std::vector<std::uint32_t>{plat::msg::NcCalcSize, plat::msg::Size}));

  // A frame change asks for the client area again without moving.
  ASSERT_TRUE(plat::SetWindowPosition(window_, 0, 0, 0, 0,
                                      plat::position::NoMove | plat::position::NoSize |
                                          plat::position::NoZOrder | plat::position::NoActivate |
                                          plat::position::FrameChanged));
  // The answer gives the same client area as before, so neither Size nor Move follows.
  EXPECT_EQ(Taken(), std::vector<std::uint32_t>{plat::msg::NcCalcSize});
}

TEST_F(WindowBehaviourTest, ShowingActivatesAndPaintsHidingDeactivates) {
  // The result is the earlier visibility, not success: false here because the window was hidden,
  // true for the Hide below.
  EXPECT_FALSE(plat::ShowWindow(window_, plat::show::Show));
  // The application is activated before the window, and both before painting. The test pumps no
  // messages, so Paint must arrive within the call itself.
  EXPECT_EQ(Taken(), (std::vector<std::uint32_t>{plat::msg::ShowWindow, plat::msg::ActivateApp,
                                                 plat::msg::Activate, plat::msg::NcPaint,
                                                 plat::msg::Paint}));
  EXPECT_EQ(plat::GetActiveWindow(), window_);
  EXPECT_TRUE(plat::ShowWindow(window_, plat::show::Hide));
  ASSERT_NE(Last(plat::msg::Activate), nullptr);
  // The activation state is only the low word of wParam; the high word tells whether the window is
  // minimised.
  EXPECT_EQ(plat::LowWord(Last(plat::msg::Activate)->wParam), plat::activate::Inactive);
  ASSERT_NE(Last(plat::msg::ActivateApp), nullptr);
  EXPECT_EQ(Last(plat::msg::ActivateApp)->wParam, 0u);
  EXPECT_EQ(plat::GetActiveWindow(), nullptr);
  EXPECT_FALSE(plat::IsWindowVisible(window_));
}

TEST_F(WindowBehaviourTest, MinimiseMaximiseAndRestoreReportTheirSizeTypes) {
  plat::ShowWindow(window_, plat::show::Show);
  g_seen.clear();

  // Maximised to what GetMinMaxInfo answers; the game makes its own full-screen of it.
  g_maxSize = {100, 80};
  g_maxPosition = {0, 0};
  plat::ShowWindow(window_, plat::show::Maximized);
  ASSERT_NE(Last(plat::msg::Size), nullptr) << "reported even when the size stays";
  EXPECT_EQ(Last(plat::msg::Size)->wParam, plat::size_type::Maximized);
  EXPECT_TRUE(plat::IsMaximized(window_));
  EXPECT_NE(plat::GetWindowStyle(window_) & plat::style::Maximize, 0u);
  plat::Rect rect;
  plat::GetWindowRect(window_, rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);

  g_seen.clear();
  // Goes through the window's procedure, which leaves SysCommand to the default one; that carries
  // out the minimising.
  EXPECT_EQ(plat::SendWindowMessage(window_, plat::msg::SysCommand, plat::system_command::Minimize, 0), 0);
  ASSERT_NE(Last(plat::msg::Size), nullptr);
  EXPECT_EQ(Last(plat::msg::Size)->wParam, plat::size_type::Minimized);
  EXPECT_TRUE(plat::IsMinimized(window_));
  EXPECT_TRUE(plat::IsWindowVisible(window_)) << "a minimised window is still visible, as on Windows";
#ifndef _WIN32
  // Windows leaves a minimised window active when no other window takes the activation.
  EXPECT_EQ(plat::GetActiveWindow(), nullptr);
#endif

  g_seen.clear();
  // Restore undoes one step at a time. The window was minimised while maximised, so the first call
  // leads back to maximised and only the second to the normal rectangle.
  plat::ShowWindow(window_, plat::show::Restore);
  ASSERT_NE(Last(plat::msg::Size), nullptr);
  EXPECT_EQ(Last(plat::msg::Size)->wParam, plat::size_type::Maximized) << "back to maximised";
  g_seen.clear();
  plat::ShowWindow(window_, plat::show::Restore);
  ASSERT_NE(Last(plat::msg::Size), nullptr);
  EXPECT_EQ(Last(plat::msg::Size)->wParam, plat::size_type::Restored);
  plat::GetWindowRect(window_, rect);
  // The place from before the maximising was remembered, although the window has been at (0, 0)
  // since.
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 20);
  EXPECT_FALSE(plat::IsMaximized(window_));
}

TEST_F(WindowBehaviourTest, DefaultProcedureHitTestsTheClientAreaAndClosesOnAltF4) {
  const auto hit = [&](int x, int y) {
    return plat::SendWindowMessage(window_, plat::msg::NcHitTest, 0, plat::MakeLParam(x, y));
  };
  // The window covers x 10 to 109 and y 20 to 99, and its client area starts at (14, 26). x = 13
  // is still inside the window but in the inset strip, for which the default answer is Nowhere; x
  // = 110 is the excluded right edge.
  EXPECT_EQ(hit(14, 26), plat::hit::Client);
  EXPECT_EQ(hit(13, 26), plat::hit::Nowhere);
  EXPECT_EQ(hit(109, 99), plat::hit::Client);
  EXPECT_EQ(hit(110, 99), plat::hit::Nowhere);

  // F4 without Alt does nothing; with Alt (lParam bit 29) it goes the way of the system menu.
  plat::SendWindowMessage(window_, plat::msg::SysKeyDown, 0x73, 0x003E0001);
  EXPECT_TRUE(plat::IsWindow(window_));
  // The two lParam values differ only by 0x20000000, which is bit 29.
  plat::SendWindowMessage(window_, plat::msg::SysKeyDown, 0x73, 0x203E0001);
  EXPECT_FALSE(plat::IsWindow(window_));
  const std::vector<std::uint32_t> closing{plat::msg::SysKeyDown, plat::msg::SysCommand,
                                           plat::msg::Close, plat::msg::Destroy,
                                           plat::msg::NcDestroy};
  std::vector<std::uint32_t> ids = Taken();
  ASSERT_GE(ids.size(), closing.size());
  // The log opens with the key press that had no effect, so only the last five entries are
  // compared. The size check above keeps end() - 5 inside the vector.
  EXPECT_EQ(std::vector<std::uint32_t>(ids.end() - 5, ids.end()), closing);
}

TEST_F(WindowBehaviourTest, SystemKeysTranslateIntoSystemCharacters) {
  // The first message peeked below must be a translated character, not a leftover from SetUp.
  DrainQueue();
  plat::Message key;
  key.window = window_;
  key.id = plat::msg::SysKeyDown;
  key.wParam = 'X';
  key.lParam = 0x202D0001;
  // Translating queues a character message and does not call the procedure, so the results are
  // fetched from the queue, in the order of the key presses. Without Shift, the key X gives a
  // small x.
  EXPECT_TRUE(plat::TranslateWindowMessage(key));
  key.id = plat::msg::KeyDown;
  key.wParam = plat::vk::Return;
  key.lParam = 0x001C0001;
  EXPECT_TRUE(plat::TranslateWindowMessage(key));
  plat::Message message;
  ASSERT_TRUE(plat::PeekWindowMessage(message, plat::kPeekRemove));
  EXPECT_EQ(message.id, plat::msg::SysChar);
  EXPECT_EQ(message.wParam, static_cast<plat::WParam>('x'));
  EXPECT_EQ(message.lParam, 0x202D0001);
  ASSERT_TRUE(plat::PeekWindowMessage(message, plat::kPeekRemove));
  EXPECT_EQ(message.id, plat::msg::Char);
  EXPECT_EQ(message.wParam, static_cast<plat::WParam>('\r'));
}

TEST_F(WindowBehaviourTest, WithoutAScreenHotKeysAndDisplayChangesFailCleanly) {
  EXPECT_FALSE(plat::RegisterHotKey(window_, 100, 0, plat::vk::F10));
  // Read directly after the failed call, before another platform call can change it.
  EXPECT_NE(plat::LastError(), plat::error::Success);
  EXPECT_FALSE(plat::UnregisterHotKey(window_, 100));
  plat::DisplayMode mode;
  EXPECT_FALSE(plat::EnumerateDisplayMode(0, mode));
  EXPECT_EQ(plat::ChangeDisplayMode({800, 600, 16, 75}), plat::display_change::Failed);
  // Restoring counts as successful even though no mode was changed before.
  EXPECT_EQ(plat::RestoreDisplayMode(), plat::display_change::Successful);
  EXPECT_GT(plat::ScreenWidth(), 0);
  EXPECT_GT(plat::ScreenHeight(), 0);

  // Capture is still kept: the capturing window is told every mouse message.
  EXPECT_EQ(plat::SetMouseCapture(window_), nullptr);
  EXPECT_EQ(plat::GetMouseCapture(), window_);
  plat::DestroyWindow(window_);
  EXPECT_EQ(plat::GetMouseCapture(), nullptr) << "a destroyed window holds no capture";
  // Gives TearDown a live window to destroy in place of the one destroyed above.
  window_ = plat::CreateTopLevelWindow("BehaviourTestWindow", "t", plat::style::Popup, 0, 0, 1, 1,
                                       nullptr);
}

// The class decides the pointer: the default SetCursor shows the arrow of a class that has
// it, and leaves the pointer alone over a window whose class has none (it draws its own).
TEST_F(WindowBehaviourTest, TheDefaultSetCursorShowsTheClassCursorOnly) {
  // The fixture's own class leaves out the cursor and background fields, and the checks below show
  // that they then read None.
  static const bool registered = plat::RegisterWindowClass(
      {"BehaviourTestArrow", &Procedure, nullptr, 0, 0, plat::ClassCursor::Arrow,
       plat::ClassBackground::Black});
  ASSERT_TRUE(registered);
  const plat::WindowHandle arrow = plat::CreateTopLevelWindow(
      "BehaviourTestArrow", "a", plat::style::Popup, 0, 0, 10, 10, nullptr);
  ASSERT_NE(arrow, nullptr);
  // SetCursor carries the hit-test result in the low word and the mouse message that caused it in
  // the high word.
  const plat::LParam inClient =
      plat::MakeLParam(static_cast<std::int32_t>(plat::hit::Client), plat::msg::MouseMove);
  // 1 means that the default procedure set the pointer and no one else needs to; the 0 for window_
  // means it did not.
  EXPECT_EQ(plat::SendWindowMessage(arrow, plat::msg::SetCursor,
                                    reinterpret_cast<plat::WParam>(arrow), inClient),
            1);
  EXPECT_EQ(plat::SendWindowMessage(window_, plat::msg::SetCursor,
                                    reinterpret_cast<plat::WParam>(window_), inClient),
            0);

  plat::WindowClass windowClass;
  ASSERT_TRUE(plat::GetWindowClassOf(arrow, windowClass));
  EXPECT_EQ(windowClass.cursor, plat::ClassCursor::Arrow);
  EXPECT_EQ(windowClass.background, plat::ClassBackground::Black);
  EXPECT_EQ(windowClass.procedure, &Procedure);
  // The same variable is filled again, so None also shows that the arrow class's values were
  // overwritten.
  ASSERT_TRUE(plat::GetWindowClassOf(window_, windowClass));
  EXPECT_EQ(windowClass.cursor, plat::ClassCursor::None);
  EXPECT_EQ(windowClass.background, plat::ClassBackground::None);
  plat::DestroyWindow(arrow);
  EXPECT_FALSE(plat::GetWindowClassOf(arrow, windowClass));
}

// An owned window belongs to its owner: it knows it, stays above it and goes with it.
TEST_F(WindowBehaviourTest, AnOwnedWindowStaysAboveItsOwnerAndGoesWithIt) {
  const plat::WindowHandle owned = plat::CreateTopLevelWindow(
      "BehaviourTestWindow", "owned", plat::style::Popup, 60, 20, 100, 80, nullptr, window_);
  ASSERT_NE(owned, nullptr);
  EXPECT_EQ(plat::GetWindowOwner(owned), window_);
  EXPECT_EQ(plat::GetWindowOwner(window_), nullptr);
#ifndef _WIN32
  // Off-screen the platform keeps the order itself: raising the owner keeps the owned window
  // on top where the two overlap.
  plat::ShowWindow(owned, plat::show::Show);
  plat::ShowWindow(window_, plat::show::Show);
  // Without NoZOrder the call also raises the window. The owner covers x 10 to 109 and the owned
  // window x 60 to 159, so (80, 50) lies in both and (20, 50) only in the owner.
  plat::SetWindowPosition(window_, 0, 0, 0, 0, plat::position::NoMove | plat::position::NoSize);
  EXPECT_EQ(plat::WindowFromPoint({80, 50}), owned);
  EXPECT_EQ(plat::WindowFromPoint({20, 50}), window_);
#endif
  plat::DestroyWindow(window_);
  EXPECT_FALSE(plat::IsWindow(owned));
  // TearDown needs a window of its own to destroy, as the owner is gone.
  window_ = plat::CreateTopLevelWindow("BehaviourTestWindow", "t", plat::style::Popup, 0, 0, 1, 1,
                                       nullptr);
}

}  // namespace
