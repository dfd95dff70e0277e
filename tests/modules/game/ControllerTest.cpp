// The input controller stand-in: data receivers by main and sub type, the commands it takes,
// and clicks held back while the map changes.
#include <gtest/gtest.h>

#include <string>

#include "interfaces/Controller.h"
#include "tests/support/ModuleLibrary.h"

namespace velmora::test {
namespace {

// Records what it receives and answers as told.
class RecordingReceiver final : public IDataReceiver {
 public:
  // The answer is fixed per receiver, so a test can tell whether DeliverMessage passes it back
  // unchanged.
  explicit RecordingReceiver(int answer) : m_answer(answer) {}

  int OnReceived(const void* body, std::uint32_t length) override {
    ++calls;
    // Copies by length and not up to a terminator, because message bodies may hold zero bytes.
    received.assign(static_cast<const char*>(body), length);
    return m_answer;
  }

  int calls = 0;
  std::string received;

 private:
  const int m_answer;
};

class ControllerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_library.IsLoaded());
    const auto create = m_library.Export<dllCreateControllerFn>("dllCreateController");
    ASSERT_NE(create, nullptr);
    ASSERT_NE(create(nullptr, &controller), 0);
  }
  void TearDown() override {
    // TearDown also runs when SetUp failed, and then there may be no controller to release.
    if (controller != nullptr) controller->Release();
  }

  ModuleLibrary m_library{"Controller.dll"};
  IController* controller = nullptr;
};

TEST_F(ControllerTest, DeliversEachMessageToTheReceiverOfItsTypes) {
  // The two receivers share main type 5 and differ in sub type and answer, so a mix-up shows both
  // in the calls and in the result.
  RecordingReceiver changeMap(1);
  RecordingReceiver countFee(0);
  ASSERT_EQ(controller->RegisterDataReceiver(5, 4, &changeMap), 1);
  ASSERT_EQ(controller->RegisterDataReceiver(5, 11, &countFee), 1);

  // The explicit length is needed: built from the literal alone, the string would end at the first
  // zero byte and hold one byte instead of five.
  const std::string body("\x01\x00\x00\x00\x07", 5);
  EXPECT_EQ(controller->DeliverMessage(5, 4, body.data(), 5), 1);
  EXPECT_EQ(changeMap.received, body);
  EXPECT_EQ(countFee.calls, 0);

  // The receiver's own answer comes back.
  EXPECT_EQ(controller->DeliverMessage(5, 11, "x", 1), 0);
  // An undelivered message gives 0 as well, so only the call count shows that the receiver was
  // reached and answered 0 itself.
  EXPECT_EQ(countFee.calls, 1);

  // Same sub type under another main type, and an unknown sub type: nobody.
  EXPECT_EQ(controller->DeliverMessage(6, 4, "y", 1), 0);
  EXPECT_EQ(controller->DeliverMessage(5, 5, "z", 1), 0);
  EXPECT_EQ(changeMap.calls, 1);
  EXPECT_EQ(countFee.calls, 1);
}

TEST_F(ControllerTest, RegistrationReplacesAndNullRemoves) {
  RecordingReceiver first(1);
  RecordingReceiver second(1);
  // Both registrations use the same pair of types; the later one takes over, and the earlier
  // receiver is not called any more.
  controller->RegisterDataReceiver(5, 1, &first);
  controller->RegisterDataReceiver(5, 1, &second);
  EXPECT_EQ(controller->DeliverMessage(5, 1, "a", 1), 1);
  EXPECT_EQ(first.calls, 0);
  EXPECT_EQ(second.calls, 1);

  controller->RegisterDataReceiver(5, 1, nullptr);
  // With the receiver removed the answer is 0, as for a pair of types that was never registered.
  EXPECT_EQ(controller->DeliverMessage(5, 1, "b", 1), 0);
  EXPECT_EQ(second.calls, 1);
}

TEST_F(ControllerTest, TakesOnlyItsOwnCommands) {
  // Here 0 means the command was taken and anything else that it was left to the caller.
  EXPECT_EQ(controller->OnCommand(controller_command::TuneTimerAxis, 0, 0), 0);
  EXPECT_EQ(controller->OnCommand(controller_command::WindowMessage4026, 1, 2), 0);
  for (const int command : {1111, 1112, 1113, 1115, 1016, 1017, 4999}) {
    EXPECT_NE(controller->OnCommand(command, 0, 0), 0) << command;
  }
}

TEST_F(ControllerTest, LeavesKeysToTheHostAndHoldsClicksWhileTheMapChanges) {
  EXPECT_NE(controller->OnKeyDown(0x7A, 0), 0);  // F11 must reach the host's hot keys
  EXPECT_NE(controller->OnKeyUp(0x7A, 0), 0);
  // Outside a map change the click gives 0, the baseline for the non-zero answers below.
  EXPECT_EQ(controller->OnLButtonDown(0, 0), 0);

  controller->SetMapChanging(1);
  EXPECT_NE(controller->OnLButtonDown(0, 0), 0);
  EXPECT_NE(controller->OnRButtonUp(0, 0), 0);
  // Moves still give 0 during the change; the two button messages tried above do not.
  EXPECT_EQ(controller->OnMouseMove(0, 0), 0);

  controller->SetMapChanging(0);
  // Clearing the flag is enough to let clicks through again.
  EXPECT_EQ(controller->OnLButtonUp(0, 0), 0);
}

}  // namespace
}  // namespace velmora::test
