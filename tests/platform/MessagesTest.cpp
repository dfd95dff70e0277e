/*
 * Follows messages from posting or sending, through the queue, to a window procedure, along with
 * window creation, destruction and quitting. One procedure records the ids it receives in a shared
 * list, another refuses to let its window be created. Queue and registered classes outlast a
 * single test, so the fixture empties the queue before and after each one and registers its
 * classes once.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/Messages.h"
#include "platform/Window.h"

namespace {

// Filled by RecordingProcedure and cleared in SetUp. The posting threads below do not touch it, so
// it needs no lock.
std::vector<std::uint32_t> g_seen;

plat::LResult RecordingProcedure(plat::WindowHandle window, std::uint32_t id, plat::WParam wParam,
                                 plat::LParam lParam) {
  g_seen.push_back(id);
  // Answers with a value made from both parameters, so a test can see that they arrived and that
  // the result came back.
  if (id == plat::msg::User + 1) return static_cast<plat::LResult>(wParam + lParam);
  return plat::DefaultWindowProcedure(window, id, wParam, lParam);
}

plat::LResult RefusingProcedure(plat::WindowHandle window, std::uint32_t id, plat::WParam wParam,
                                plat::LParam lParam) {
  // -1 in reply to Create cancels the window, and its creator gets null.
  if (id == plat::msg::Create) return -1;
  return plat::DefaultWindowProcedure(window, id, wParam, lParam);
}

void DrainQueue() {
  plat::Message message;
  // Peeking does not wait, so the loop ends as soon as nothing is left.
  while (plat::PeekWindowMessage(message, plat::kPeekRemove)) {
  }
}

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DrainQueue();
    g_seen.clear();
    // Registering a name twice fails, so the result of the first attempt is kept for the later
    // tests.
    static const bool registered = [] {
      plat::WindowClass recording{"RecordingClass", &RecordingProcedure, nullptr, 0};
      plat::WindowClass refusing{"RefusingClass", &RefusingProcedure, nullptr, 0};
      return plat::RegisterWindowClass(recording) && plat::RegisterWindowClass(refusing);
    }();
    ASSERT_TRUE(registered);
  }
  void TearDown() override { DrainQueue(); }
};

TEST_F(MessagesTest, WindowLifetimeSendsCreateAndDestroyAndClassNamesIgnoreCase) {
  const auto window =
      plat::CreateTopLevelWindow("recordingCLASS", "t", 0, 10, 20, 300, 200, nullptr);
  ASSERT_NE(window, nullptr);
  // Windows also asks the new window for its size limits and its client area.
  std::erase_if(g_seen, [](std::uint32_t id) {
    // These two are dropped so that the comparison below covers just the creation messages and
    // their order.
    return id == plat::msg::GetMinMaxInfo || id == plat::msg::NcCalcSize;
  });
  EXPECT_EQ(g_seen, (std::vector<std::uint32_t>{plat::msg::NcCreate, plat::msg::Create}));
  plat::Rect rect;
  ASSERT_TRUE(plat::GetWindowRect(window, rect));
  EXPECT_EQ(rect.right - rect.left, 300);
  EXPECT_FALSE(plat::IsWindowVisible(window));
  // The return value is the visibility before the call, hence false for a window that has just
  // become visible.
  EXPECT_FALSE(plat::ShowWindow(window, plat::show::Show));
  EXPECT_TRUE(plat::IsWindowVisible(window));

  // Close goes through the default procedure, which destroys the window.
  EXPECT_EQ(plat::SendWindowMessage(window, plat::msg::Close, 0, 0), 0);
  EXPECT_FALSE(plat::IsWindow(window));
  EXPECT_EQ(g_seen.back(), plat::msg::NcDestroy);
  // The handle is dead by now, and posting to it is refused rather than queued.
  EXPECT_FALSE(plat::PostWindowMessage(window, plat::msg::User, 0, 0));
}

TEST_F(MessagesTest, CreationRefusedByTheProcedureOrAnUnknownClassGivesNoWindow) {
  EXPECT_EQ(plat::CreateTopLevelWindow("RefusingClass", "t", 0, 0, 0, 1, 1, nullptr), nullptr);
  EXPECT_EQ(plat::CreateTopLevelWindow("NoSuchClass", "t", 0, 0, 0, 1, 1, nullptr), nullptr);
  // Differs from the registered name in case alone and so counts as a duplicate.
  plat::WindowClass again{"RECORDINGCLASS", &RecordingProcedure, nullptr, 0};
  EXPECT_FALSE(plat::RegisterWindowClass(again));
}

TEST_F(MessagesTest, PostedMessagesComeOutInOrderAndReachTheProcedure) {
  const auto window = plat::CreateTopLevelWindow("RecordingClass", "t", 0, 0, 0, 1, 1, nullptr);
  ASSERT_NE(window, nullptr);
  g_seen.clear();
  ASSERT_TRUE(plat::PostWindowMessage(window, plat::msg::User + 1, 2, 3));
  ASSERT_TRUE(plat::PostWindowMessage(window, plat::msg::User + 2, 0, 0));

  plat::Message message;
  // Looking without removing leaves the message in place, so the next peek finds the same one.
  ASSERT_TRUE(plat::PeekWindowMessage(message, plat::kPeekNoRemove));
  EXPECT_EQ(message.id, plat::msg::User + 1);
  ASSERT_TRUE(plat::PeekWindowMessage(message, plat::kPeekRemove));
  EXPECT_EQ(message.id, plat::msg::User + 1);
  // The procedure's own result, 2 + 3, passed back through dispatch.
  EXPECT_EQ(plat::DispatchWindowMessage(message), 5);
  ASSERT_TRUE(plat::WaitWindowMessage(message));
  EXPECT_EQ(message.id, plat::msg::User + 2);
  EXPECT_FALSE(plat::PeekWindowMessage(message, plat::kPeekRemove));
  plat::DestroyWindow(window);
}

TEST_F(MessagesTest, QuitComesOnceTheQueueIsEmptyAndStaysUntilRemoved) {
  // Posted before the User message, yet delivered after it: quitting waits until the queue has
  // nothing else.
  plat::PostQuit(7);
  ASSERT_TRUE(plat::PostWindowMessage(nullptr, plat::msg::User, 0, 0));
  plat::Message message;
  ASSERT_TRUE(plat::PeekWindowMessage(message, plat::kPeekRemove));
  EXPECT_EQ(message.id, plat::msg::User);
  ASSERT_TRUE(plat::PeekWindowMessage(message, plat::kPeekNoRemove));
  EXPECT_EQ(message.id, plat::msg::Quit);
  EXPECT_EQ(message.wParam, 7u);
  // False is the signal to leave a message loop. The message is still filled in, so the exit code
  // 7 can be read, and the quit is used up, as the empty peek below shows.
  EXPECT_FALSE(plat::WaitWindowMessage(message));
  EXPECT_EQ(message.wParam, 7u);
  EXPECT_FALSE(plat::PeekWindowMessage(message, plat::kPeekRemove));
}

TEST_F(MessagesTest, MessagesPostedFromOtherThreadsWakeTheWaitingLoop) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 500;
  std::vector<std::jthread> posters;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value, since the loop changes it while the threads run.
    posters.emplace_back([t] {
      for (int i = 0; i < kPerThread; ++i) {
        plat::PostWindowMessage(nullptr, plat::msg::User, static_cast<plat::WParam>(t), i);
      }
    });
  }
  // Each thread counts lParam from 0, so starting at -1 makes its first message the expected
  // successor. wParam carries the thread number and serves as the index.
  std::vector<int> lastSeen(kThreads, -1);
  plat::Message message;
  // Takes exactly 4 * 500 = 2000 messages. The wait may start before they are posted, so a lost
  // wake-up would show as a hang.
  for (int received = 0; received < kThreads * kPerThread; ++received) {
    ASSERT_TRUE(plat::WaitWindowMessage(message));
    // Each thread's messages keep their order.
    EXPECT_EQ(message.lParam, lastSeen[message.wParam] + 1);
    lastSeen[message.wParam] = static_cast<int>(message.lParam);
  }
}

TEST_F(MessagesTest, TranslateTurnsCharacterKeysIntoCharacters) {
  plat::Message key;
  key.id = plat::msg::KeyDown;
  key.wParam = 'Q';
  EXPECT_TRUE(plat::TranslateWindowMessage(key));
  key.wParam = 0x70;  // F1 gives no character
  EXPECT_FALSE(plat::TranslateWindowMessage(key));
  plat::Message message;
  // Translation queued a separate Char message and left the key message as it was. The key code is
  // the capital 'Q', but the character is lower case.
  ASSERT_TRUE(plat::PeekWindowMessage(message, plat::kPeekRemove));
  EXPECT_EQ(message.id, plat::msg::Char);
  EXPECT_EQ(message.wParam, static_cast<plat::WParam>('q'));
}

}  // namespace
