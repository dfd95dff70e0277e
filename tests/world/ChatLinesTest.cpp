// The chat stand-in over g: it takes the server's chat lines from g's input controller and
// gives the registration back when it goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interfaces/Canvas.h"
#include "interfaces/ChatClient.h"
#include "tests/support/ModuleLibrary.h"
#include "tests/world/WorldTestSupport.h"

namespace world_test {
namespace {

// A canvas that records the texts drawn into it.
class TextRecordingCanvas final : public ICanvas {
 public:
  struct Text {
    std::string text;
    std::uint16_t colour;
  };

  int GetWidth() override { return 800; }
  int GetHeight() override { return 600; }
  void DrawText(int, int, const char* text, std::uint16_t colour) override {
    // Keeps the order of drawing and drops the positions. The text is copied, so it need not
    // outlive the call.
    texts.push_back({text, colour});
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

// A chat line's body: channel, the speaker in its 32-byte field, the text.
std::string LineBody(std::uint32_t channel, const std::string& speaker, const std::string& text) {
  // The speaker overwrites the start of 32 zero bytes, which leaves the rest as padding. A name
  // longer than 32 bytes would lengthen the field and shift the text behind it.
  std::string field(32, '\0');
  field.replace(0, speaker.size(), speaker);
  return U32(channel) + field + text;
}

class ChatLinesTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // The controller has to be in place before the chat is created, because the chat registers its
    // receiver there on creation.
    Install(g_MapLoader.GetControllerHolder(), static_cast<IController*>(&m_controller));
    const auto create = m_library.Export<CreateChatClientFn>("CreateChatClient");
    ASSERT_NE(create, nullptr);
    ASSERT_NE(create(kChatClientVersion, &g, &m_chat), 0);
  }

  void TearDown() override {
    // Goes before the world is torn down, since releasing the chat takes its registration back
    // from the controller.
    if (m_chat != nullptr) m_chat->Release();
    WorldFixture::TearDown();
  }

  // The receiver the chat registered for its lines, or null.
  IDataReceiver* LineReceiver() const {
    // With several matching registrations the last one is returned.
    IDataReceiver* found = nullptr;
    for (const auto& registration : m_controller.receivers) {
      if (registration.mainType == chat_message::MainType &&
          registration.subType == chat_message::Line) {
        found = registration.receiver;
      }
    }
    return found;
  }

  // A member of the fixture, so it lives until TearDown has released the chat that came from it.
  velmora::test::ModuleLibrary m_library{"ChatClient.dll"};
  FakeController m_controller;
  IChatClient* m_chat = nullptr;
};

TEST_F(ChatLinesTest, TheServersLinesAreShownWithTheirSpeakerOnTheirChannel) {
  IDataReceiver* receiver = LineReceiver();
  ASSERT_NE(receiver, nullptr);
  // Joined from pieces because a NUL inside one literal would end the std::string there. The text
  // behind the NUL must not be shown.
  const std::string untilNul = std::string("站住！") + std::string(1, '\0') + "ignored";
  const std::string lines[] = {
      LineBody(chat_channel::Nearby, "卫兵", untilNul),
      LineBody(chat_channel::System, "", "点卡剩余时间：599分钟"),
      LineBody(chat_channel::Nearby, "商人", ""),
  };
  for (const std::string& body : lines) {
    EXPECT_EQ(receiver->OnReceived(body.data(), static_cast<std::uint32_t>(body.size())), 1);
  }
  // The channel and 31 bytes, one short of the speaker's field, so the line is refused. The third
  // line above ends right after that field and is accepted with an empty text.
  const std::string headOnly = U32(2) + std::string(31, '\0');
  EXPECT_EQ(receiver->OnReceived(headOnly.data(), static_cast<std::uint32_t>(headOnly.size())),
            0);
  EXPECT_EQ(receiver->OnReceived(nullptr, 0), 0);

  TextRecordingCanvas canvas;
  m_chat->Draw(&canvas);
  // Five bodies were offered and three are drawn, so the two refused ones left nothing behind.
  ASSERT_EQ(canvas.texts.size(), 3u);
  EXPECT_EQ(canvas.texts[0].text, "卫兵：站住！");
  // Without a speaker the text stands alone, with no colon before it.
  EXPECT_EQ(canvas.texts[1].text, "点卡剩余时间：599分钟");
  EXPECT_EQ(canvas.texts[2].text, "商人：");
  EXPECT_NE(canvas.texts[0].colour, canvas.texts[1].colour) << "system lines stand out";
  EXPECT_EQ(canvas.texts[0].colour, canvas.texts[2].colour);
}

TEST_F(ChatLinesTest, GoingTakesTheRegistrationBack) {
  ASSERT_NE(LineReceiver(), nullptr);
  m_chat->Release();
  // Keeps TearDown from releasing the chat a second time.
  m_chat = nullptr;
  EXPECT_EQ(LineReceiver(), nullptr);
}

}  // namespace
}  // namespace world_test
