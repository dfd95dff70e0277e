#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/Global.h"
#include "interfaces/ChatClient.h"
#include "interfaces/Controller.h"
#include "interfaces/Trace.h"
#include "interfaces/UserInterface.h"

namespace shell_test {

// Keeps the trace lines written through g_TraceHelper (GBK, as written).
class RecordingTrace final : public ITrace {
 public:
  bool WriteMessage(const char* text, std::uint32_t, int, int, int, int) override {
    lines.emplace_back(text);
    return true;
  }
  bool WriteLine(const char* text, std::uint32_t, int, int, int, int) override {
    lines.emplace_back(text);
    return true;
  }
  void Release() override {}

  bool Has(const std::string& line) const {
    for (const std::string& written : lines) {
      if (written == line) return true;
    }
    return false;
  }

  std::vector<std::string> lines;
};

// The one recording trace of the test program, attached to g_TraceHelper on first use.
RecordingTrace& Trace();

struct RootCall {
  std::uint32_t message;
  plat::WParam wParam;
  plat::LParam lParam;
};

// A user-interface root that notes what it is given and answers as told.
class FakeRoot final : public IUserInterfaceRoot {
 public:
  void ResetWindow(int) override {}
  int OnWindowMessage(std::uint32_t message, plat::WParam wParam, plat::LParam lParam) override {
    messages.push_back({message, wParam, lParam});
    return messageAnswer;
  }
  int OnCommand(int command, int value1, int value2, int value3) override {
    commands.push_back({command, value1, value2, value3});
    return 1;
  }
  void SetWindowState(int, int) override {}
  int GetWindowState(int) override { return 0; }

  bool Saw(std::uint32_t message) const {
    for (const RootCall& call : messages) {
      if (call.message == message) return true;
    }
    return false;
  }

  int messageAnswer = 1;
  std::vector<RootCall> messages;
  std::vector<std::vector<int>> commands;
};

// An input controller that notes the operations it is given.
class FakeController final : public IController {
 public:
  int OnLButtonUp(plat::WParam, plat::LParam) override { return Note("LButtonUp"); }
  int OnLButtonDown(plat::WParam, plat::LParam) override { return Note("LButtonDown"); }
  int OnRButtonDown(plat::WParam, plat::LParam) override { return Note("RButtonDown"); }
  int OnRButtonUp(plat::WParam, plat::LParam) override { return Note("RButtonUp"); }
  int OnMouseMove(plat::WParam, plat::LParam) override { return Note("MouseMove"); }
  int OnKeyDown(plat::WParam, plat::LParam) override { return Note("KeyDown"); }
  int OnKeyUp(plat::WParam, plat::LParam) override { return Note("KeyUp"); }
  int OnCommand(int command, std::intptr_t data, std::intptr_t output) override {
    commands.push_back({command, data, output});
    return commandAnswer;
  }
  void Release() override {}
  void SetMapChanging(int) override {}
  int RegisterDataReceiver(int, int, IDataReceiver*) override { return 1; }
  void SetPumpingMessages(int) override {}
  int DeliverMessage(int, int, const void*, std::uint32_t) override { return 0; }

  int Note(const char* operation) {
    operations.emplace_back(operation);
    return answer;
  }

  int answer = 1;
  int commandAnswer = 1;
  std::vector<std::string> operations;
  std::vector<std::vector<std::intptr_t>> commands;
};

// A chat module that keeps the system messages it is given.
class FakeChat final : public IChatClient {
 public:
  void Release() override {}
  void Draw(ICanvas*) override {}
  void ShowSystemMessage(int channel, const char* text) override {
    messages.push_back({channel, text});
  }
  void SetChatWindowHost(IChatWindowHost*) override {}
  IChatWindowHost* GetChatWindowHost() override { return nullptr; }

  struct Message {
    int channel;
    std::string text;
  };
  std::vector<Message> messages;
};

// Puts a fake module into its holder for the time of a test (null takes it out again).
void InstallController(IController* controller);
void InstallChat(IChatClient* chat);
void InstallTimerAxis(ITimerAxis* axis);

}  // namespace shell_test
