// The chat stand-in keeps the latest system messages and draws them bottom up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interfaces/Canvas.h"
#include "interfaces/ChatClient.h"
#include "tests/support/ModuleLibrary.h"

namespace velmora::test {
namespace {

// A canvas of a given height that records the texts drawn into it.
class TextRecordingCanvas final : public ICanvas {
 public:
  // The text is copied, so it can be compared after Draw has returned, whatever became of the
  // pointer passed in.
  struct Text {
    int x;
    int y;
    std::string text;
  };

  int GetWidth() override { return 800; }
  int GetHeight() override { return 600; }
  void DrawText(int x, int y, const char* text, std::uint16_t) override {
    texts.push_back({x, y, text});
  }
  void DrawBitmap(int, int, IBitmap*, int) override {}
  void FillRect(const plat::Rect&, std::uint16_t, int, int) override {}
  std::uint16_t* GetRow(int) override { return nullptr; }
  void Release() override {}
  void SetBitmap(IBitmap*) override {}
  IBitmap* GetBitmap() override { return nullptr; }
  bool BltToDC(plat::DeviceContextHandle, int, int, int, int, int, int) override {
    return false;
  }
  void Reset() override {}

  std::vector<Text> texts;
};

class ChatClientTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto create = m_library.Export<CreateChatClientFn>("CreateChatClient");
    ASSERT_NE(create, nullptr);
    // A result of 0 means failure. After a fatal failure here the test body is skipped but
    // TearDown still runs, hence its null check.
    ASSERT_NE(create(kChatClientVersion, nullptr, &chat), 0);
  }
  void TearDown() override {
    if (chat != nullptr) chat->Release();
  }

  ModuleLibrary m_library{"ChatClient.dll"};
  // Owned by the fixture: released in TearDown, which runs before m_library is destroyed.
  IChatClient* chat = nullptr;
};

TEST_F(ChatClientTest, DrawsTheMessagesOldestFirstEndingAtTheBottom) {
  chat->ShowSystemMessage(chat_channel::System, "first");
  chat->ShowSystemMessage(chat_channel::System, "屏幕已保存至x");
  TextRecordingCanvas canvas;
  chat->Draw(&canvas);
  ASSERT_EQ(canvas.texts.size(), 2u);
  EXPECT_EQ(canvas.texts[0].text, "first");
  EXPECT_EQ(canvas.texts[1].text, "屏幕已保存至x");
  EXPECT_LT(canvas.texts[0].y, canvas.texts[1].y);
  // The canvas is 600 high, so the last line has to start at 561 to 588: near the bottom, with at
  // least 12 pixels left below its top.
  EXPECT_GT(canvas.texts[1].y, 600 - 40);
  EXPECT_LE(canvas.texts[1].y, 600 - 12);
}

TEST_F(ChatClientTest, KeepsOnlyTheLatestEightAndIgnoresNull) {
  // Ten messages "0" to "9" go in and eight stay, so "0" and "1" drop out and the oldest one left
  // is "2".
  for (int i = 0; i < 10; ++i) chat->ShowSystemMessage(2, std::to_string(i).c_str());
  // Null must not take a place in the list: if it did, "2" would be pushed out and the first text
  // would be "3".
  chat->ShowSystemMessage(2, nullptr);
  TextRecordingCanvas canvas;
  chat->Draw(&canvas);
  ASSERT_EQ(canvas.texts.size(), 8u);
  EXPECT_EQ(canvas.texts.front().text, "2");
  EXPECT_EQ(canvas.texts.back().text, "9");
}

}  // namespace
}  // namespace velmora::test
