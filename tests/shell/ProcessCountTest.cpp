/*
 * Checks the cutting of a file name out of a path, and the counting of running processes by that
 * name with real child processes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Processes.h"
#include "shell/ProcessCount.h"
#include "tests/support/TestDirectory.h"

namespace {

// A backslash anywhere takes precedence, even over a later slash, so the mixed path keeps "dir/"
// in its result.
TEST(ProcessCountTest, TheFileNameIsTakenAfterTheLastBackslashElseTheLastSlash) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"C:\\Games\\Velmora\\VelmoraGame.exe", "VelmoraGame.exe"},
      {"/opt/velmora/VelmoraGame.exe", "VelmoraGame.exe"},
      {"C:/mixed\\dir/VelmoraGame.exe", "dir/VelmoraGame.exe"},
      {"VelmoraGame.exe", "VelmoraGame.exe"},
      {"trailing\\", ""},
  };
  for (const auto& [path, name] : cases) EXPECT_STREQ(ExecutableFileName(path), name) << path;
}

TEST(ProcessCountTest, RunningCopiesAreCountedWithoutRegardToCase) {
#if defined(_WIN32)
  GTEST_SKIP() << "the copies are of /bin/sleep, a Linux program";
#endif
  velmora::test::TestDirectory directory;
  const auto program = directory.Path() / "Sleepy.EXE";
  std::filesystem::copy_file("/bin/sleep", program);

  // A null name gives -1, which keeps it apart from a valid name with no running copy.
  EXPECT_EQ(CountProcessesByName(nullptr), -1);
  EXPECT_EQ(CountProcessesByName("sleepy.exe"), 0);
  std::vector<plat::ChildProcess> copies(3);
  for (auto& copy : copies) {
    // Each copy sleeps for 30 seconds, long enough to be counted.
    const std::string commandLine = plat::JoinCommandLine({program.string(), "30"});
    ASSERT_TRUE(plat::StartProcess(commandLine.c_str(), {}, &copy));
  }
  EXPECT_EQ(CountProcessesByName("sleepy.exe"), 3);
  EXPECT_EQ(CountProcessesByName("SLEEPY.exe"), 3);
  // The whole file name must match, extension included.
  EXPECT_EQ(CountProcessesByName("Sleepy"), 0);
  for (auto& copy : copies) {
    int exitCode = 0;
    copy.Terminate();
    // Waiting for the end matters: a copy that has only been told to terminate could still be
    // counted below.
    copy.Wait(-1, exitCode);
  }
  EXPECT_EQ(CountProcessesByName("sleepy.exe"), 0);
}

}  // namespace
