/*
 * Sends window messages to a real off-screen window and checks what the game's window procedure
 * answers, changes or passes on. The fixture puts a fake root and a fake controller behind the
 * procedure through globals, so a test sends a message and then reads the answer, the fakes'
 * notes, the trace lines or the state of the window. Those globals and the trace outlive a single
 * test, so SetUp sets them afresh and TearDown takes the fakes out again.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/Global.h"
#include "interfaces/NetworkLink.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "shell/GameApp.h"
#include "shell/WindowProcedure.h"
#include "tests/shell/ShellWindowTestSupport.h"

namespace {

using shell_test::FakeController;
using shell_test::FakeRoot;
using shell_test::Trace;

// Stands in for the connection where a test needs a certain link state; the state is the one thing
// that varies.
class FakeNetworkLink final : public INetworkLink {
 public:
  int Send(const void*, std::uint32_t) override { return 1; }
  INetConnection* GetConnection() override { return nullptr; }
  int GetLinkState() override { return state; }
  int DeliverReceived(IController*) override { return 0; }
  int state = link_state::Offline;
};

// A shown game window (off-screen) whose procedure is the game's, with a fake root and
// controller behind the game application.
class WindowProcedureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registered once for the whole test program, because the class name stays taken after the
    // first test; the assertion still stops every later test if that one attempt failed.
    static const bool registered =
        plat::RegisterWindowClass({"WindowProcedureTest", &GameWindowProcedure, nullptr, 0});
    ASSERT_TRUE(registered);
    // Set before the window is made, as the procedure's size and frame answers depend on it; 866
    // by 668 is the window size of type 1.
    g.m_nClientType = 1;
    window_ = plat::CreateTopLevelWindow("WindowProcedureTest", "", 0, 0, 0, 866, 668, nullptr);
    ASSERT_NE(window_, nullptr);
    plat::ShowWindow(window_, plat::show::Show);
    g.m_hWnd = window_;
    g.m_pUIRoot = &root_;
    shell_test::InstallController(&controller_);
    // Set after the window is shown, since activation messages can change the flag. The trace is
    // cleared last so that a test counts its own lines alone.
    g_bAppActive = 1;
    Trace().lines.clear();
  }
  void TearDown() override {
    // The pointers go before the window does, so that messages sent while it is destroyed find no
    // fakes. The link is a local of the test body and no longer exists here.
    g.m_pUIRoot = nullptr;
    g.m_pNetLink = nullptr;
    g.m_hWnd = nullptr;
    shell_test::InstallController(nullptr);
    plat::DestroyWindow(window_);
  }

  plat::LResult Send(std::uint32_t message, plat::WParam wParam = 0, plat::LParam lParam = 0) {
    return plat::SendWindowMessage(window_, message, wParam, lParam);
  }

  plat::WindowHandle window_ = nullptr;
  FakeRoot root_;
  FakeController controller_;
};

TEST_F(WindowProcedureTest, ClicksAndKeysOfAnInactiveGameAreDroppedWithATraceLine) {
  g_bAppActive = 0;
  // The range runs from hexadecimal 201 to 209, which makes nine messages; the trace lines below
  // give the numbers in hexadecimal too.
  for (std::uint32_t message = plat::msg::LButtonDown; message <= plat::msg::MButtonDblClk; ++message) {
    EXPECT_EQ(Send(message), 0);
  }
  for (const std::uint32_t message : {plat::msg::KeyDown, plat::msg::KeyUp, plat::msg::Char}) {
    EXPECT_EQ(Send(message, plat::vk::F12), 0);
  }
  EXPECT_TRUE(root_.messages.empty()) << "nothing reaches the game";
  EXPECT_TRUE(Trace().Has("窗口非活动,返回 201\n"));
  EXPECT_TRUE(Trace().Has("窗口非活动,返回 209\n"));
  EXPECT_TRUE(Trace().Has("窗口非活动,返回 102\n"));
  // Nine mouse messages and three key messages, one line each.
  EXPECT_EQ(Trace().lines.size(), 12u);

  // Mouse moves still reach the modules.
  Send(plat::msg::MouseMove);
  // This shows that the empty list above comes from the dropping and not from a root that is out
  // of reach.
  EXPECT_TRUE(root_.Saw(plat::msg::MouseMove));
}

TEST_F(WindowProcedureTest, ClicksAndKeysOfAHiddenGameAreDroppedWithATraceLine) {
  plat::ShowWindow(window_, plat::show::Hide);
  // Hiding may deactivate the window; the test is about a hidden but active game.
  g_bAppActive = 1;
  // Hiding sends messages of its own, which must not be taken for the key.
  root_.messages.clear();
  EXPECT_EQ(Send(plat::msg::KeyDown, 'A'), 0);
  EXPECT_TRUE(root_.messages.empty());
  EXPECT_TRUE(Trace().Has("非窗口化,返回 100\n"));

  plat::ShowWindow(window_, plat::show::Show);
  // The same key gets through once the window is visible, so visibility alone made the difference.
  Send(plat::msg::KeyDown, 'A');
  EXPECT_TRUE(root_.Saw(plat::msg::KeyDown));
}

TEST_F(WindowProcedureTest, SizeAndActivationDecideWhetherTheGameIsActive) {
  struct Case {
    std::uint32_t message;
    plat::WParam wParam;
    int active;
  };
  const Case cases[] = {
      {plat::msg::Size, plat::size_type::Minimized, 0},
      {plat::msg::Size, plat::size_type::Restored, 1},
      {plat::msg::Size, plat::size_type::MaxHide, 0},
      {plat::msg::Size, plat::size_type::MaxShow, 1},
      {plat::msg::Activate, plat::activate::Inactive, 0},
      {plat::msg::Activate, plat::activate::ClickActive, 1},
      {plat::msg::Activate, plat::activate::Inactive, 0},
      {plat::msg::Activate, plat::activate::Active, 1},
      {plat::msg::ActivateApp, 0, 0},
      {plat::msg::ActivateApp, 1, 1},
  };
  // The expected values alternate, starting from the active state SetUp leaves, so each message
  // has to flip the flag; one that was ignored would fail its check.
  for (const Case& c : cases) {
    EXPECT_EQ(Send(c.message, c.wParam), 0);
    EXPECT_EQ(g_bAppActive, c.active) << "message " << c.message << " wParam " << c.wParam;
  }
}

// The game is active and shown here, so a 0 for a key is the procedure's own answer and not the
// dropping of input tested above.
TEST_F(WindowProcedureTest, FixedAnswers) {
  EXPECT_EQ(Send(plat::msg::CopyData), 1);
  EXPECT_EQ(Send(game_message::Ignored), 0);
  EXPECT_EQ(Send(plat::msg::SysCommand, plat::system_command::KeyMenu), 0);
  EXPECT_EQ(Send(plat::msg::SysKeyDown, plat::vk::F4), 0);
  EXPECT_EQ(Send(plat::msg::SysKeyDown, plat::vk::Space), 0);
  EXPECT_EQ(Send(plat::msg::KeyUp, plat::vk::F12), 0);
  EXPECT_EQ(Send(plat::msg::PowerBroadcast, 7), plat::kBroadcastQueryDeny);
  EXPECT_TRUE(Trace().Has("WM_POWERBROADCAST : wParam = 7"));
}

TEST_F(WindowProcedureTest, SizeLimitsAreTheWindowsFixedSize) {
  // The window itself keeps its 866 by 668 pixels, so the answer for type 2 shows that the limits
  // follow the client type at the time of the message.
  for (const int clientType : {1, 2}) {
    g.m_nClientType = clientType;
    plat::MinMaxInfo info;
    EXPECT_EQ(Send(plat::msg::GetMinMaxInfo, 0, reinterpret_cast<plat::LParam>(&info)), 0);
    const plat::Point size = clientType == 1 ? plat::Point{866, 668} : plat::Point{1089, 830};
    // With the smallest and largest sizes equal, the window cannot be resized.
    for (const plat::Point& limit : {info.minTrackSize, info.maxTrackSize, info.maxSize}) {
      EXPECT_EQ(limit.x, size.x);
      EXPECT_EQ(limit.y, size.y);
    }
  }
  g.m_nClientType = 1;
}

TEST_F(WindowProcedureTest, TheClientAreaIsWhatTheSkinLeaves) {
  struct Case {
    int clientType;
    plat::Rect proposed;
    plat::Rect client;
  };
  // The frame takes 33 pixels on the left and 38 at the top for both types. Type 1 loses 33 on the
  // right and 30 at the bottom, leaving 800 by 600 (933 - 133, 688 - 88); type 2 loses 32 and 24,
  // leaving 1024 by 768.
  const Case cases[] = {
      {1, {100, 50, 966, 718}, {133, 88, 933, 688}},
      {2, {0, 0, 1089, 830}, {33, 38, 1057, 806}},
  };
  for (const Case& c : cases) {
    g.m_nClientType = c.clientType;
    plat::Rect rect = c.proposed;
    // The rectangle goes in as the proposed window and is overwritten with the client area.
    Send(plat::msg::NcCalcSize, 0, reinterpret_cast<plat::LParam>(&rect));
    EXPECT_EQ(rect.left, c.client.left);
    EXPECT_EQ(rect.top, c.client.top);
    EXPECT_EQ(rect.right, c.client.right);
    EXPECT_EQ(rect.bottom, c.client.bottom);
  }
  g.m_nClientType = 1;
}

TEST_F(WindowProcedureTest, EveryFramePixelIsCaption) {
  plat::MoveWindow(window_, 100, 50, 866, 668, false);
  // Hit tests take screen positions, hence the added 100 and 50. The points include the last frame
  // pixels before the client area (x 32, y 37) and the first ones after it (x 833, y 638).
  for (const plat::Point framePoint : {plat::Point{0, 0}, plat::Point{32, 300}, plat::Point{500, 37},
                                       plat::Point{833, 300}, plat::Point{865, 667},
                                       plat::Point{400, 638}}) {
    EXPECT_EQ(Send(plat::msg::NcHitTest, 0, plat::MakeLParam(100 + framePoint.x, 50 + framePoint.y)),
              plat::hit::Caption)
        << framePoint.x << ", " << framePoint.y;
  }
  // The first and last client pixels: 33 + 800 - 1 = 832 and 38 + 600 - 1 = 637.
  for (const plat::Point clientPoint : {plat::Point{33, 38}, plat::Point{832, 637}}) {
    EXPECT_NE(Send(plat::msg::NcHitTest, 0, plat::MakeLParam(100 + clientPoint.x, 50 + clientPoint.y)),
              plat::hit::Caption)
        << clientPoint.x << ", " << clientPoint.y;
  }
}

TEST_F(WindowProcedureTest, ClosingAsksFirstAndNoKeepsTheGame) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Send(plat::msg::SysCommand, plat::system_command::Close), 0);
  const std::string output = ::testing::internal::GetCapturedStderr();
  // A headless message box writes its title and text to standard error, which is how the question
  // can be seen here.
  EXPECT_NE(output.find(reinterpret_cast<const char*>(u8"messagebox: 提示 | 确认要结束游戏吗?")),
            std::string::npos)
      << output;
  EXPECT_TRUE(plat::IsWindow(window_)) << "No is the default answer";
}

TEST_F(WindowProcedureTest, ClosingInARunningGameIsLeftToTheUserInterface) {
  FakeNetworkLink link;
  link.state = link_state::InGame;
  g.m_pNetLink = &link;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Send(plat::msg::SysCommand, plat::system_command::Close), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr().find("messagebox:"), std::string::npos);
  ASSERT_EQ(root_.commands.size(), 1u);
  // Instead of a message box, the root gets one command with its three values, and the window
  // stays until something else ends it.
  EXPECT_EQ(root_.commands[0], (std::vector<int>{106, 3, 0, 0}));
  EXPECT_TRUE(plat::IsWindow(window_));
}

// No question is asked on this path: a headless box would answer No and the window would still be
// there.
TEST_F(WindowProcedureTest, TheExitMenuCommandEndsTheWindow) {
  EXPECT_EQ(Send(plat::msg::Command, 32772), 0);
  EXPECT_FALSE(plat::IsWindow(window_));
}

// Unlike the system command for closing, the plain close message ends the window without asking.
TEST_F(WindowProcedureTest, CloseEndsTheWindow) {
  EXPECT_EQ(Send(plat::msg::Close), 0);
  EXPECT_FALSE(plat::IsWindow(window_));
}

// One hot key does both, so the second press has to undo the first.
TEST_F(WindowProcedureTest, TheBossKeyHidesAndShowsTheGame) {
  EXPECT_EQ(Send(plat::msg::HotKey, 100), 0);
  EXPECT_FALSE(plat::IsWindowVisible(window_));
  EXPECT_EQ(Send(plat::msg::HotKey, 100), 0);
  EXPECT_TRUE(plat::IsWindowVisible(window_));
}

// OnWindowMessage: the user-interface root first, then the controller.
TEST_F(WindowProcedureTest, WhatTheRootTakesNeverReachesTheController) {
  // An answer of 0 from the root means the message is taken; 1 lets it go on to the controller.
  root_.messageAnswer = 0;
  Send(plat::msg::KeyDown, 'A');
  Send(plat::msg::KeyUp, 'A');
  EXPECT_TRUE(root_.Saw(plat::msg::KeyDown));
  EXPECT_TRUE(controller_.operations.empty());

  root_.messageAnswer = 1;
  Send(plat::msg::KeyDown, 'A');
  Send(plat::msg::KeyUp, 'A');
  // Exactly two entries: the first pair of keys left nothing behind.
  EXPECT_EQ(controller_.operations, (std::vector<std::string>{"KeyDown", "KeyUp"}));
}

TEST_F(WindowProcedureTest, PaintAndMessage126NeverReachTheRoot) {
  Send(plat::msg::Paint);
  Send(126);
  // The mouse move proves that the root is listening, which gives the two missing messages their
  // meaning.
  Send(plat::msg::MouseMove);
  EXPECT_FALSE(root_.Saw(plat::msg::Paint));
  EXPECT_FALSE(root_.Saw(126));
  EXPECT_TRUE(root_.Saw(plat::msg::MouseMove));
}

TEST_F(WindowProcedureTest, MouseMessagesAwayFromTheMapReachNoController) {
  // No map view: the cursor is never on the map.
  g.m_pMapView = nullptr;
  // The root answers 1 by default and so lets all of these pass; it is the missing map that keeps
  // them from the controller.
  for (const std::uint32_t message : {plat::msg::MouseMove, plat::msg::LButtonDown, plat::msg::LButtonUp,
                                      plat::msg::RButtonDown, plat::msg::RButtonUp}) {
    Send(message);
  }
  EXPECT_TRUE(controller_.operations.empty());
}

TEST_F(WindowProcedureTest, Message4026BecomesControllerCommand2530) {
  Send(game_message::ControllerNotice, 11, 22);
  ASSERT_EQ(controller_.commands.size(), 1u);
  // The two message parameters become the command's data and output values, in that order.
  EXPECT_EQ(controller_.commands[0], (std::vector<std::intptr_t>{2530, 11, 22}));
}

}  // namespace
