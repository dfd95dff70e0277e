// Stand-in for the chat module. It keeps the latest system messages and draws them as text
// lines, oldest on top, the newest at the bottom left of the canvas.

#include <cstddef>
#include <deque>
#include <string>
#include <type_traits>

#include "interfaces/Canvas.h"
#include "interfaces/ChatClient.h"
#include "interfaces/ModuleExport.h"

namespace {

constexpr std::size_t kKeptMessages = 8;
constexpr int kLineHeight = 16;
constexpr int kLeft = 4;
constexpr int kBottomMargin = 4;
constexpr std::uint16_t kSystemColour = Rgb565(255, 210, 44);
constexpr std::uint16_t kOtherColour = Rgb565(255, 255, 255);

struct ChatLine {
  int channel;
  std::string text;
};

class CChatClient final : public IChatClient {
 public:
  void Release() override { delete this; }

  void Draw(ICanvas* canvas) override {
    if (canvas == nullptr) return;
    int y = canvas->GetHeight() - kBottomMargin - static_cast<int>(m_lines.size()) * kLineHeight;
    for (const ChatLine& line : m_lines) {
      const std::uint16_t colour =
          line.channel == chat_channel::System ? kSystemColour : kOtherColour;
      canvas->DrawText(kLeft, y, line.text.c_str(), colour);
      y += kLineHeight;
    }
  }

  void ShowSystemMessage(int channel, const char* text) override {
    if (text == nullptr) return;
    m_lines.push_back({channel, text});
    if (m_lines.size() > kKeptMessages) m_lines.pop_front();
  }

  void SetChatWindowHost(IChatWindowHost* host) override { m_host = host; }
  IChatWindowHost* GetChatWindowHost() override { return m_host; }

 private:
  ~CChatClient() = default;

  std::deque<ChatLine> m_lines;
  IChatWindowHost* m_host = nullptr;
};

}  // namespace

MODULE_EXPORT int CreateChatClient(int version, IGlobal*, IChatClient** chat) {
  if (version != kChatClientVersion || chat == nullptr) return 0;
  *chat = new CChatClient();
  return 1;
}
static_assert(std::is_same_v<decltype(&CreateChatClient), CreateChatClientFn>);
