// The game's message boxes as the system shows them: the real box window, not the line a run
// without a screen writes. The test finds the box through the system's window list, reads its
// texts back in UTF-16 and presses its button, as a player would.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/Processes.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/Wine.h"

// After the platform's headers: its macros (FreeModule) would rename their functions.
#include <windows.h>

namespace {

namespace fs = std::filesystem;
using velmora::test::ReadFileBytes;
using velmora::test::TestDirectory;

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                      nullptr, nullptr);
  return text;
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The system's message box class, and the control id of the text in every such box.
constexpr wchar_t kBoxClass[] = L"#32770";
constexpr int kBoxTextId = 0xFFFF;

struct BoxSearch {
  DWORD processId;
  HWND found = nullptr;
};

BOOL CALLBACK FindBoxOfProcess(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<BoxSearch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t className[16] = {};
  GetClassNameW(window, className, static_cast<int>(std::size(className)));
  if (owner != search.processId || std::wstring_view(className) != kBoxClass ||
      !IsWindowVisible(window)) {
    return TRUE;
  }
  search.found = window;
  return FALSE;
}

// The visible message box of the process, once it shows one within the time given.
std::optional<HWND> WaitForBox(DWORD processId, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  do {
    BoxSearch search{processId};
    EnumWindows(&FindBoxOfProcess, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) return search.found;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < end);
  return std::nullopt;
}

TEST(SystemMessageBoxTest, TheLaunchRefusalShowsItsChineseTextAndTheGameEndsOnOk) {
  // The game hands its texts to the system as GBK bytes; only a system whose code page is
  // GBK shows them as the characters they are.
  if (velmora::test::WindowsCodePage() != 936) {
    GTEST_SKIP() << "the system's code page is " << velmora::test::WindowsCodePage()
                 << ", not GBK (936): run Wine with a zh_CN.GBK locale";
  }
  TestDirectory tree;
  velmora::test::CopyInstallTree(tree.Path());
  fs::remove_all(tree.Path() / "Log");

  plat::StartOptions options;
  const std::string workingDirectory = tree.PathText();
  options.workingDirectory = workingDirectory.c_str();
  const std::string output = velmora::test::FreshOutputPath();
  options.outputFile = output.c_str();
  // A box on the screen, not the line of a run without one.
  options.environment = {{"VELMORA_HEADLESS", ""}};
  // No command line: not started by the launcher.
  const std::string commandLine =
      plat::JoinCommandLine({(tree.Path() / "VelmoraGame.exe").string()});
  plat::ChildProcess game;
  ASSERT_TRUE(plat::StartProcess(commandLine.c_str(), options, &game));

  const std::optional<HWND> box =
      WaitForBox(static_cast<DWORD>(game.ProcessId()), std::chrono::seconds(20));
  std::wstring caption, text, button;
  if (box.has_value()) {
    caption = WindowText(*box);
    text = WindowText(GetDlgItem(*box, kBoxTextId));
    button = WindowText(GetDlgItem(*box, IDOK));
    PostMessageW(*box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(*box, IDOK)));
  }
  int exitCode = -1;
  const bool ended = game.Wait(10000, exitCode);
  if (!ended) {
    game.Terminate();
    game.Wait(-1, exitCode);
  }
  const std::string printed = ReadFileBytes(output);
  std::error_code ignored;
  fs::remove(output, ignored);

  ASSERT_TRUE(box.has_value()) << "no message box appeared; the game printed:\n" << printed;
  EXPECT_EQ(Utf8(caption), "Velmora");
  EXPECT_EQ(Utf8(text), Utf8(u8"请执行桌面或开始菜单的Velmora运行游戏!"));
  if (velmora::test::RunningUnderWine()) {
    // Wine's own button, in the language the locale gives it.
    EXPECT_EQ(Utf8(button), Utf8(u8"确定"));
  }
  EXPECT_TRUE(ended) << "the game went on after its box was answered";
  EXPECT_EQ(exitCode, 0);
  // Shown on the screen, so not written out as the line of a run without one.
  EXPECT_EQ(printed.find("messagebox:"), std::string::npos) << printed;
  EXPECT_FALSE(tree.Exists("Log/trace.txt")) << "refused before anything was created";
}

}  // namespace
