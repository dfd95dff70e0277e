/*
 * Checks how CLoginInfo judges a launcher command line: whether it is accepted, and which of the
 * platform launch and auto login flags it sets. One table runs against the built-in words in a
 * directory without settings. The remaining tests write config.ini first to replace those words or
 * to turn on the micro client flag.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "login/LoginInfo.h"
#include "tests/login/LoginTestSupport.h"

namespace velmora::test {
namespace {

// The flags are checked even for refused lines, since they can be set all the same: "-q 12a" is
// refused but still counts as a platform launch.
struct CommandLineCase {
  const char* name;
  std::string commandLine;
  int accepted;
  int platformLaunch;
  int autoLogin;
};

// GoogleTest finds this through the namespace of the struct and prints the case's name instead of
// its raw bytes.
void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << c.name; }

std::string Repeat(const std::string& word, int count) {
  std::string words;
  // The blank after each word lets an option follow directly. With 30 words in front, "-q" is word
  // 31 and its value word 32, the last that counts; one more word pushes the value out.
  for (int i = 0; i < count; ++i) words += word + " ";
  return words;
}

// "-q " followed by digits up to the given length.
std::string DigitsLine(std::size_t length) { return "-q " + std::string(length - 3, '7'); }

std::vector<CommandLineCase> DefaultWordCases() {
  return {
      {"QNumber", "-q 123", 1, 1, 0},
      {"SlashAndUpperCase", "/Q 123", 1, 1, 0},
      {"QNotDecimal", "-q 12a", 0, 1, 0},
      {"LoneQ", "-q", 0, 0, 0},
      {"QFollowedByOption", "-q -x 5", 0, 0, 0},
      {"Empty", "", 0, 0, 0},
      {"NoOption", "123", 0, 0, 0},
      {"DirectLaunch", "-h kestrilmoundvaport", 1, 0, 0},
      {"DirectLaunchAnyCaseWinsOverQ", "/H KestrilMoundVAPORT -q 12a", 1, 0, 0},
      {"DirectLaunchAfterQ", "-q 42 -h KESTRILMOUNDVAPORT", 1, 0, 0},
      {"OtherHFallsThroughToQ", "-h other -q 42", 1, 1, 0},
      {"OtherHWithoutQ", "-h other", 0, 0, 0},
      {"OtherOptionValueSkipped", "-x 5 -q 42", 1, 1, 0},
      {"WordsBeforeOptionsSkipped", "stray 9 -q 42", 1, 1, 0},
      {"ValueEndsSelection", "-q 42 abc", 1, 1, 0},
      {"BlanksAndTabs", "  \t-q\t 42  ", 1, 1, 0},
      {"AutoLogin", "-q Zephyrcanto", 1, 1, 1},
      {"AutoLoginAnyCase", "/q zEPHYRCANTO", 1, 1, 1},
      // 1,024 characters are read (the long value is cut to 255 digits); 1,025 are not.
      {"MaximumLength", DigitsLine(1024), 1, 1, 0},
      {"TooLong", DigitsLine(1025), 0, 0, 0},
      // Only the first 32 words count.
      {"ValueIsWord32", Repeat("a", 30) + "-q 5", 1, 1, 0},
      {"ValueIsWord33", Repeat("a", 31) + "-q 5", 0, 0, 0},
      {"DirectLaunchIsWord33", "-q 5 " + Repeat("a", 30) + "-h kestrilmoundvaport", 1, 1, 0},
  };
}

// Each case gets its own temporary directory from the base class, and with no config.ini there the
// built-in words apply.
class CommandLineTest : public LoginDirectoryTest,
                        public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLineTest, DecidesAndSetsFlags) {
  const CommandLineCase& c = GetParam();
  CLoginInfo login;
  EXPECT_EQ(login.CheckCommandLine(c.commandLine.c_str()), c.accepted);
  EXPECT_EQ(login.IsPlatformLaunch(), c.platformLaunch);
  EXPECT_EQ(login.IsAutoLogin(), c.autoLogin);
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(DefaultWords, CommandLineTest, ::testing::ValuesIn(DefaultWordCases()),
                         [](const auto& info) { return std::string(info.param.name); });

using CommandLineSettingsTest = LoginDirectoryTest;

TEST_F(CommandLineSettingsTest, NullCommandLineIsRefused) {
  CLoginInfo login;
  EXPECT_EQ(login.CheckCommandLine(nullptr), 0);
  EXPECT_EQ(login.IsPlatformLaunch(), 0);
}

// The settings replace the built-in words; the built-in ones then mean nothing special.
TEST_F(CommandLineSettingsTest, SettingsMoveTheLauncherWords) {
  directory_.Write("config.ini", "[Option]\nDirectLaunchKey=OpenSesame\nAutoLoginKey=quickstart\n");
  // The old auto login word is now just a value that is not a number: refused, with the platform
  // launch flag set, as for "-q 12a".
  const std::vector<CommandLineCase> cases = {
      {"NewDirectLaunch", "-h opensesame", 1, 0, 0},
      {"OldDirectLaunch", "-h kestrilmoundvaport", 0, 0, 0},
      {"NewAutoLogin", "-q QUICKSTART", 1, 1, 1},
      {"OldAutoLogin", "-q Zephyrcanto", 0, 1, 0},
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each case keeps flags set by one line from showing up in the next.
    CLoginInfo login;
    EXPECT_EQ(login.CheckCommandLine(c.commandLine.c_str()), c.accepted);
    EXPECT_EQ(login.IsPlatformLaunch(), c.platformLaunch);
    EXPECT_EQ(login.IsAutoLogin(), c.autoLogin);
  }
}

TEST_F(CommandLineSettingsTest, MicroClientFlagComesFromTheSettings) {
  // This object is finished with before config.ini exists and so shows the default of 0; a second
  // one is built after the file is written.
  CLoginInfo standard;
  standard.CheckCommandLine("-q 1");
  EXPECT_EQ(standard.IsMicro(), 0);

  directory_.Write("config.ini", "[OPTION]\nIsMicro=1\n");
  CLoginInfo micro;
  micro.CheckCommandLine("-q 1");
  EXPECT_EQ(micro.IsMicro(), 1);
}

}  // namespace
}  // namespace velmora::test
