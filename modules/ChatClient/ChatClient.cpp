// Stand-in for the chat module. It keeps the latest lines, the system messages shown through
// it and the chat lines the server sends (chat_message, taken from g's input controller), and
// draws them over a dark band, oldest on top, the newest at the bottom left of the canvas.

#include <cstddef>
#include <deque>
#include <string>
#include <type_traits>

#include "interfaces/Canvas.h"
#include "interfaces/ChatClient.h"
#include "interfaces/Controller.h"
#include "interfaces/Global.h"
#include "interfaces/ModuleExport.h"

namespace {

constexpr std::size_t kKeptMessages = 8;
// A line longer than this is cut (at a character boundary).
constexpr std::size_t kMaxLineBytes = 255;
constexpr int kLineHeight = 16;
constexpr int kLeft = 4;
constexpr int kBottomMargin = 4;
constexpr int kBandWidth = 420;
constexpr int kBandAlpha = 110;
constexpr std::uint16_t kBandColour = Rgb565(0, 0, 0);
constexpr std::uint16_t kSystemColour = Rgb565(255, 210, 44);
constexpr std::uint16_t kOtherColour = Rgb565(255, 255, 255);
constexpr std::uint32_t kChannelSize = 4;

// The GBK text up to its NUL or the end, cut to whole characters within the limit: a byte
// from 0x81 on starts a two-byte character.
std::string GbkText(const char* text, std::size_t length, std::size_t limit) {
  std::size_t end = 0;
  while (end < length && text[end] != '\0') {
    const std::size_t size = static_cast<unsigned char>(text[end]) >= 0x81 ? 2 : 1;
    if (end + size > limit || end + size > length) break;
    end += size;
  }
  return {text, end};
}

struct ChatLine {
  int channel;
  std::string text;
};

class CChatClient final : public IChatClient {
 public:
  explicit CChatClient(IGlobal* global) : m_global(global), m_lineReceiver(*this) {
    if (IController* const controller = Controller()) {
      controller->RegisterDataReceiver(chat_message::MainType, chat_message::Line,
                                       &m_lineReceiver);
    }
  }

  void Release() override {
    // The controller must not hand a line to a module that is gone.
    if (IController* const controller = Controller()) {
      controller->RegisterDataReceiver(chat_message::MainType, chat_message::Line, nullptr);
    }
    delete this;
  }

  void Draw(ICanvas* canvas) override {
    if (canvas == nullptr || m_lines.empty()) return;
    const int bottom = canvas->GetHeight() - kBottomMargin;
    int y = bottom - static_cast<int>(m_lines.size()) * kLineHeight;
    canvas->FillRect({0, y - 2, kBandWidth, bottom + 2}, kBandColour, draw_mode::Blend,
                     kBandAlpha);
    for (const ChatLine& line : m_lines) {
      const std::uint16_t colour =
          line.channel == chat_channel::System ? kSystemColour : kOtherColour;
      canvas->DrawText(kLeft, y, line.text.c_str(), colour);
      y += kLineHeight;
    }
  }

  void ShowSystemMessage(int channel, const char* text) override {
    if (text == nullptr) return;
    m_lines.push_back({channel, GbkText(text, kMaxLineBytes, kMaxLineBytes)});
    if (m_lines.size() > kKeptMessages) m_lines.pop_front();
  }

  void SetChatWindowHost(IChatWindowHost* host) override { m_host = host; }
  IChatWindowHost* GetChatWindowHost() override { return m_host; }

 private:
  // The server's chat lines: "speaker：text", or the text alone when nobody speaks.
  class CLineReceiver final : public IDataReceiver {
   public:
    explicit CLineReceiver(CChatClient& chat) : m_chat(chat) {}

    int OnReceived(const void* body, std::uint32_t length) override {
      if (body == nullptr || length < kChannelSize + chat_message::SpeakerSize) return 0;
      const auto* const bytes = static_cast<const unsigned char*>(body);
      const auto channel = static_cast<int>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                            static_cast<unsigned>(bytes[3]) << 24);
      const char* const speaker = static_cast<const char*>(body) + kChannelSize;
      const char* const text = speaker + chat_message::SpeakerSize;
      std::string line = GbkText(speaker, chat_message::SpeakerSize, chat_message::SpeakerSize);
      if (!line.empty()) line += "：";
      line += GbkText(text, length - kChannelSize - chat_message::SpeakerSize, kMaxLineBytes);
      m_chat.ShowSystemMessage(channel, line.c_str());
      return 1;
    }

   private:
    CChatClient& m_chat;
  };

  ~CChatClient() = default;

  IController* Controller() const {
    return m_global != nullptr ? m_global->GetController() : nullptr;
  }

  IGlobal* const m_global;
  CLineReceiver m_lineReceiver;
  std::deque<ChatLine> m_lines;
  IChatWindowHost* m_host = nullptr;
};

}  // namespace

MODULE_EXPORT int CreateChatClient(int version, IGlobal* global, IChatClient** chat) {
  if (version != kChatClientVersion || chat == nullptr) return 0;
  *chat = new CChatClient(global);
  return 1;
}
static_assert(std::is_same_v<decltype(&CreateChatClient), CreateChatClientFn>);
