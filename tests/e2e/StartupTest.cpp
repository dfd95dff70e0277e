/*
 * Runs the game as a separate process under normal, refused and damaged launch conditions, and
 * checks what can be seen from outside: exit status, captured output and the files left in the
 * tree. Each test prepares its own copy of the install tree, starts the game there and reads the
 * results after the process has ended. Where Run does not fit, for copies that must overlap or a
 * launch under another user, the test builds the command line and environment itself.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Processes.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestDirectory.h"

namespace {

namespace fs = std::filesystem;
using velmora::test::ProgramOptions;
using velmora::test::ProgramResult;
using velmora::test::ReadFileBytes;
using velmora::test::TestDirectory;

// u8 literals have the type char8_t in C++20; the cast changes only the type, so the UTF-8 bytes
// are compared as they stand.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Builds the line expected for a box in a run without a screen: caption "A" and text "B" give
// "messagebox: A | B". It has no line ending, as callers search for it inside the output.
std::string MessageBoxLine(const char8_t* caption, const char8_t* text) {
  return "messagebox: " + Utf8(caption) + " | " + Utf8(text);
}

// A private copy of the install tree, so that each run has its own Log directory.
class GameRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    velmora::test::CopyInstallTree(tree_.Path());
    // What earlier runs of the install tree left behind is not part of it.
    fs::remove_all(tree_.Path() / "Log");
  }

  std::string Game() const { return (tree_.Path() / "VelmoraGame.exe").string(); }

  ProgramResult Run(const std::vector<std::string>& arguments, int quitAfterMs = 300,
                    std::string workingDirectory = {}) const {
    ProgramOptions options;
    // An empty argument stands for the test's own tree.
    options.workingDirectory = workingDirectory.empty() ? tree_.PathText() : workingDirectory;
    options.environment.emplace_back("VELMORA_QUIT_AFTER_MS", std::to_string(quitAfterMs));
    return velmora::test::RunGame(Game(), arguments, options);
  }

  // Looks under tree_ whatever working directory Run was given.
  std::string Trace() const { return ReadFileBytes(tree_.Path() / "Log" / "trace.txt"); }

  TestDirectory tree_;
};

TEST_F(GameRunTest, PlatformLaunchStartsRunsAndShutsDownNormally) {
  const ProgramResult result = Run({"-q", "123"}, 1500);
  ASSERT_TRUE(result.finished) << result.output;
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(result.output.find("messagebox:"), std::string::npos) << result.output;
  // The first line comes before the trace is attached, so it reaches the debugger output.
  EXPECT_NE(result.output.find("InitGameStart\r\n"), std::string::npos) << result.output;
  const std::string trace = Trace();
  EXPECT_NE(trace.find("******BEGIN TRACE SYSTEM INFO******"), std::string::npos);
#if defined(_WIN32)
  EXPECT_NE(trace.find(Utf8(u8"操作系统 : Windows")), std::string::npos);
#else
  EXPECT_NE(trace.find(Utf8(u8"操作系统 : Linux")), std::string::npos);
#endif
  EXPECT_NE(trace.find("******END TRACE SYSTEM INFO******"), std::string::npos);
}

// A refused launch also ends with exit code 0, so only the box line and the absence of a trace
// tell it from a normal run.
TEST_F(GameRunTest, CommandLinesThatTheLauncherWouldNeverGiveAreRefused) {
  const std::string refusal =
      MessageBoxLine(u8"Velmora", u8"请执行桌面或开始菜单的Velmora运行游戏!");
  // No arguments at all, a value that is not all digits, and one of digits only but 5000
  // characters long.
  const std::vector<std::vector<std::string>> commandLines = {
      {},
      {"-q", "12a"},
      {"-q", std::string(5000, '7')},
  };
  for (const auto& arguments : commandLines) {
    const ProgramResult result = Run(arguments);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find(refusal), std::string::npos) << result.output;
    EXPECT_FALSE(tree_.Exists("Log/trace.txt")) << "refused before anything was created";
  }
}

TEST_F(GameRunTest, AFifthCopyIsRefusedWhileFourRun) {
  std::vector<plat::ChildProcess> copies;
  for (int i = 0; i < 4; ++i) {
    plat::StartOptions options;
    // The path strings are named variables so that their c_str() pointers stay valid until
    // StartProcess has used them.
    const std::string workingDirectory = tree_.PathText();
    options.workingDirectory = workingDirectory.c_str();
    const std::string output = velmora::test::FreshOutputPath();
    options.outputFile = output.c_str();
    // A minute keeps the four copies running while the fifth is tried; the test ends them itself
    // long before that.
    options.environment = {{"VELMORA_HEADLESS", "1"}, {"VELMORA_QUIT_AFTER_MS", "60000"}};
    plat::ChildProcess copy;
    const std::string commandLine = plat::JoinCommandLine({Game(), "-q", "123"});
    ASSERT_TRUE(plat::StartProcess(commandLine.c_str(), options, &copy));
    copies.push_back(copy);
    // Running for real once it has passed its own launch checks.
    for (int wait = 0; wait < 500 && ReadFileBytes(output).find("InitGameStart") == std::string::npos;
         ++wait) {
      // At most 500 waits of 10 ms, about five seconds for each copy.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // Run while the four copies are alive, but checked only after they have been ended, so that a
  // failed check leaves none of them behind.
  const ProgramResult fifth = Run({"-q", "123"});
  for (auto& copy : copies) {
    int exitCode = 0;
    copy.Terminate();
    // Waiting after the termination makes sure that the copy is gone before the last run below
    // starts. The exit code of a terminated copy is of no interest.
    copy.Wait(-1, exitCode);
  }
  EXPECT_EQ(fifth.exitCode, 0);
  EXPECT_NE(fifth.output.find(MessageBoxLine(u8"Velmora", u8"对不起，不能开四个以上的相同进程!")),
            std::string::npos)
      << fifth.output;

  // With the others gone, a copy starts again.
  const ProgramResult again = Run({"-q", "123"});
  EXPECT_EQ(again.output.find("messagebox:"), std::string::npos) << again.output;
}

// Needs two runs in the same tree: SetUp removed Log, the first run creates it too late for a
// report, and the second finds it in place.
TEST_F(GameRunTest, TheProfileReportAppearsOnceTheLogDirectoryExists) {
  ASSERT_EQ(Run({"-q", "123"}).exitCode, 0);
  EXPECT_FALSE(tree_.Exists("Log/Profile.txt")) << "the first run creates Log only later";
  ASSERT_EQ(Run({"-q", "123"}).exitCode, 0);
  const std::string report = ReadFileBytes(tree_.Path() / "Log" / "Profile.txt");
  // rfind with position 0 can match only at the very start, so this checks that the report begins
  // with the rule line.
  EXPECT_EQ(report.rfind("//////////////////////////////////////////////////////////////////\r\n", 0),
            0u)
      << report;
  EXPECT_NE(report.find("//                     ***  Velmora ***                   //\r\n"),
            std::string::npos);
  EXPECT_NE(report.find("****************************** END ********************************"),
            std::string::npos);
}

TEST_F(GameRunTest, BadSettingsFilesFallBackToTheDefaults) {
  struct Case {
    const char* name;
    std::string content;  // empty: no config.ini at all
  };
  // The garbage mixes control bytes, an unclosed section, a doubled equals sign, an empty key, a
  // Debug value that is no number and bytes that are not valid UTF-8.
  const std::vector<Case> cases = {
      {"missing", ""},
      {"garbage",
       "\x01\x02 no section here\n[Option\nClientType==\n=\n[Option]\nDebug=abc\n\xff\xfe\xfd\n"},
  };
  for (const auto& settings : cases) {
    fs::remove(tree_.Path() / "config.ini");
    // Without this, the trace of the previous case could pass for the one of this run.
    fs::remove_all(tree_.Path() / "Log");
    if (!settings.content.empty()) tree_.Write("config.ini", settings.content);
    const ProgramResult result = Run({"-q", "123"});
    EXPECT_EQ(result.exitCode, 0) << settings.name << result.output;
    EXPECT_NE(Trace().find("******END TRACE SYSTEM INFO******"), std::string::npos)
        << settings.name;
  }

  // A settings "file" that cannot be read as one.
  fs::remove(tree_.Path() / "config.ini");
  // The name exists, but it is a directory, so it cannot be read as a file.
  fs::create_directory(tree_.Path() / "config.ini");
  const ProgramResult unreadable = Run({"-q", "123"});
  EXPECT_EQ(unreadable.exitCode, 0) << unreadable.output;
}

TEST_F(GameRunTest, DebugMakesTheTraceEchoEveryLineToStandardError) {
  struct Case {
    const char* settings;
    bool echoed;
  };
  // Echoing is off when the key is absent or 0 and on for other numbers, even -5. The last case
  // also shows that the letter case of section and key does not matter.
  const std::vector<Case> cases = {
      {"[Option]\n", false},
      {"[Option]\nDebug=0\n", false},
      {"[Option]\nDebug=1\n", true},
      {"[OPTION]\ndebug=-5\n", true},
  };
  for (const auto& [settings, echoed] : cases) {
    tree_.Write("config.ini", settings);
    const ProgramResult result = Run({"-q", "123"});
    EXPECT_EQ(result.exitCode, 0);
    // Compares "was it found" with the expected flag, so one check serves the cases with an echo
    // and those without.
    EXPECT_EQ(result.output.find("******END TRACE SYSTEM INFO******") != std::string::npos, echoed)
        << settings << result.output;
  }
}

TEST_F(GameRunTest, TheLoginSecretsReachNoFileAndNoOutput) {
  // With Debug on, the trace is echoed as well, so the captured output is put to the test along
  // with the files.
  tree_.Write("config.ini", "[Option]\nDebug=1\n");
  tree_.Write("MarloProxy.ini",
              "[Ticket]\nAccountNumber=3141592653\nSignatureTime=2718281828\n"
              "GameSignature=de ad be ef 5e c7 e7 01\nCafeSignature=cafe-secret-XYZZY\n"
              "PlatformText=platform-secret-PLUGH\n");
  const ProgramResult result = Run({"-q", "123"}, 800);
  ASSERT_EQ(result.exitCode, 0) << result.output;
  // If the start had stopped early, little would have been written and the search below would
  // prove nothing.
  ASSERT_NE(Trace().find("******END TRACE SYSTEM INFO******"), std::string::npos);

  // The signature is looked for in several forms, since it could be written out differently than
  // it was read: as hex digits without spaces, as the spaced start of the text and as its first
  // four raw bytes.
  const std::vector<std::string> secrets = {"3141592653", "2718281828", "de3f1010b453d693",
                                            "de ad be ef", std::string("\xde\xad\xbe\xef"),
                                            "cafe-secret-XYZZY", "platform-secret-PLUGH"};
  std::vector<std::pair<std::string, std::string>> written = {{"output", result.output}};
  for (const auto& entry : fs::recursive_directory_iterator(tree_.Path())) {
    const auto name = entry.path().filename().string();
    // The settings file that supplies these values is left out, as it contains them by design.
    if (entry.is_regular_file() && name != "MarloProxy.ini") {
      written.emplace_back(entry.path().string(), ReadFileBytes(entry.path()));
    }
  }
  for (const auto& [where, bytes] : written) {
    for (const auto& secret : secrets) {
      EXPECT_EQ(bytes.find(secret), std::string::npos) << secret << " found in " << where;
    }
  }
}

TEST_F(GameRunTest, AWorkingDirectoryThatCannotBeWrittenLeavesTheTraceOnStandardError) {
#if defined(_WIN32)
  GTEST_SKIP() << "a directory is read-only through its permissions on Linux only";
#endif
  // The install tree itself, with its data, made read-only.
  const fs::path directory = tree_.Path();
  // On Linux, creating an entry needs write permission on the directory itself, so taking it from
  // the top directory is enough to prevent a new Log.
  fs::permissions(directory, fs::perms::owner_write | fs::perms::group_write |
                                 fs::perms::others_write, fs::perm_options::remove);
  std::vector<std::string> words = {Game(), "-h", "kestrilmoundvaport"};
  // Privileged users write anywhere: run the game as an unprivileged one then.
  std::ofstream probe(directory / "probe");
  // Permission bits do not hold back root. If the probe could be created, it is removed again and
  // the command is prefixed with setpriv, which switches to user and group 65534 and then runs the
  // words after it.
  if (probe.is_open()) {
    probe.close();
    fs::remove(directory / "probe");
    words.insert(words.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  }
  ProgramOptions options;
  options.workingDirectory = directory.string();
  options.environment = {{"VELMORA_HEADLESS", "1"}, {"VELMORA_QUIT_AFTER_MS", "300"}};
  // RunProgram takes the whole word list, so the first word can be setpriv instead of the game.
  const ProgramResult result = velmora::test::RunProgram(words, options);
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_FALSE(fs::exists(directory / "Log"));
  EXPECT_NE(result.output.find("CreateTraceObject() catch error!\r\n"), std::string::npos)
      << result.output;
  // Every line still reaches the debugger output.
  EXPECT_NE(result.output.find("******END TRACE SYSTEM INFO******\r\n"), std::string::npos);
}

}  // namespace
