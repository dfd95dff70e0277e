#pragma once

#include <cstdint>

class ICanvas;
class IGlobal;

// The separate window that can carry the chat windows beside the game window, as the chat
// module reaches it (the host implements it).
class IChatWindowHost {
 public:
  // Shows the window with a show command (0 hides it and keeps it hidden on request).
  virtual void ShowChatWindow(int showCommand) = 0;
  // Switches the independent chat style on or off.
  virtual void SetChatStyle(bool independent) = 0;
  virtual bool GetChatStyle() = 0;
  virtual void SetFullScreenMode(int fullScreen) = 0;
  virtual int GetFullScreenMode() = 0;

 protected:
  virtual ~IChatWindowHost() = default;
};

// Chat channels of ShowSystemMessage.
namespace chat_channel {
inline constexpr int System = 2;
// What is said nearby, on the map.
inline constexpr int Nearby = 1;
}  // namespace chat_channel

// The chat module of ChatClient.dll.
class IChatClient {
 public:
  virtual void Release() = 0;
  // Draws the chat into the canvas.
  virtual void Draw(ICanvas* canvas) = 0;
  // Shows a text (GBK) on a chat channel.
  virtual void ShowSystemMessage(int channel, const char* text) = 0;
  virtual void SetChatWindowHost(IChatWindowHost* host) = 0;

  // The chat window host set last, or null.
  virtual IChatWindowHost* GetChatWindowHost() = 0;

 protected:
  ~IChatClient() = default;
};

inline constexpr int kChatClientVersion = 1;

// The server's chat lines, which the chat module registers for with g's input controller:
// main type 6, sub type 1. Body (integers little-endian): the channel (4 bytes, chat_channel),
// the speaker's name (SpeakerSize bytes, GBK, NUL-padded; empty for the system), then the text
// (GBK) up to a NUL or the end of the body.
namespace chat_message {
inline constexpr int MainType = 6;
inline constexpr int Line = 1;
inline constexpr std::uint32_t SpeakerSize = 32;
}  // namespace chat_message

// "CreateChatClient": version, g, where to store the chat module. Non-zero on success.
using CreateChatClientFn = int (*)(int version, IGlobal* global, IChatClient** chat);
