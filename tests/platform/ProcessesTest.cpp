/*
 * Tests the listing, starting, waiting for and ending of processes against real children, nearly
 * all of them running ProcessHelper or a renamed copy of it. Snapshot tests gather entries through
 * TakeSnapshot and look for children by id or file name. Start tests compare what the helper
 * printed and its exit code, either through RunProgram or through StartProcess with an output
 * file. Terminate only ends a child; a later Wait collects it and yields the exit code, so long
 * sleepers go through both.
 */
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/LastError.h"
#include "platform/Modules.h"
#include "platform/Processes.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestDirectory.h"

namespace {

namespace fs = std::filesystem;
using velmora::test::ProgramOptions;
using velmora::test::RunProgram;
using velmora::test::TestDirectory;

// The helper program beside the test program, found by its bare name.
constexpr char kHelper[] = "ProcessHelper";
// 137, the shell's way of reporting death by a signal. The tests expect this value from a
// terminated child on every platform, Windows included.
constexpr int kKilledExitCode = 128 + 9;  // SIGKILL

#if defined(_WIN32)
constexpr char kProgramSuffix[] = ".exe";
constexpr char kPathListSeparator = ';';
#else
constexpr char kProgramSuffix[] = "";
constexpr char kPathListSeparator = ':';
#endif

// StartProcess finds the helper by its bare name, but copying the file or comparing file names
// needs the full path with the platform's suffix.
std::string HelperPath() {
  return (fs::path(plat::ExecutableDirectory()) / (std::string(kHelper) + kProgramSuffix)).string();
}

// Entries name the executable by its path or, as on Windows, by its file name alone.
bool NamesProgram(const plat::ProcessEntry& entry, const std::string& path) {
  // Only file names are compared, so another program of the same name would match too; a test that
  // means one particular child must also compare ids.
  return fs::path(entry.exeFile).filename() == fs::path(path).filename();
}

std::string UniqueTag() { return std::to_string(std::random_device{}()); }

std::string Lower(std::string text) {
  // The lambda takes an unsigned char because tolower is undefined for negative values other than
  // EOF.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::vector<plat::ProcessEntry> TakeSnapshot() {
  plat::ProcessSnapshot snapshot;
  EXPECT_TRUE(snapshot.IsValid());
  std::vector<plat::ProcessEntry> entries;
  plat::ProcessEntry entry;
  // The size must be set before First, which otherwise refuses the entry with BadLength.
  entry.size = plat::kProcessEntrySize;
  for (bool more = snapshot.First(entry); more; more = snapshot.Next(entry)) {
    entries.push_back(entry);
  }
  // First and Next return false both at the end and on failure; only NoMoreFiles shows that the
  // whole list was read.
  EXPECT_EQ(plat::LastError(), plat::error::NoMoreFiles);
  return entries;
}

// How start-up counts its copies: the file name after the last separator, any case.
int CountByFileName(const std::string& fileName) {
  const auto entries = TakeSnapshot();
  // Counting starts at the second entry because the first is the system's own, with id 0. A path
  // without a separator is taken whole: find_last_of gives npos, and npos + 1 wraps to 0.
  return static_cast<int>(std::count_if(entries.begin() + 1, entries.end(), [&](const auto& entry) {
    const std::string path = entry.exeFile;
    return Lower(path.substr(path.find_last_of("\\/") + 1)) == Lower(fileName);
  }));
}

TEST(ProcessSnapshotTest, ListsTheSystemFirstThenEveryProcessInIdOrder) {
  plat::ChildProcess child;
  ASSERT_TRUE(plat::StartProcess("ProcessHelper sleep 60000", {}, &child));
  const auto entries = TakeSnapshot();
  // The child is ended and collected before the first assertion that could leave the test, so a
  // failure does not leave it sleeping for a minute. Its id stays readable afterwards and is
  // compared below.
  child.Terminate();
  int exitCode = 0;
  child.Wait(-1, exitCode);

  // At least the system entry, this test program and the helper must be there.
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries[0].processId, 0u);
  EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return a.processId < b.processId;
  }));
  const auto has = [&](auto predicate) {
    return std::any_of(entries.begin(), entries.end(), predicate);
  };
  EXPECT_TRUE(has([](const auto& e) { return NamesProgram(e, plat::ExecutablePath()); }));
  EXPECT_TRUE(has([&](const auto& e) {
    return static_cast<int>(e.processId) == child.ProcessId() && NamesProgram(e, HelperPath());
  }));
}

TEST(ProcessSnapshotTest, EntryOfTheWrongSizeIsRefused) {
  plat::ProcessSnapshot snapshot;
  ASSERT_TRUE(snapshot.IsValid());
  plat::ProcessEntry entry;
  EXPECT_FALSE(snapshot.First(entry));
  EXPECT_EQ(plat::LastError(), plat::error::BadLength);
  // The plain size of the C++ type is refused as well: the accepted value is kProcessEntrySize,
  // and the two must not be taken for the same.
  entry.size = sizeof entry;
  EXPECT_FALSE(snapshot.Next(entry));
  EXPECT_EQ(plat::LastError(), plat::error::BadLength);
}

TEST(ProcessSnapshotTest, CountsCopiesUnderAMixedCaseNameUntilTheyEnd) {
  const TestDirectory directory(true);
  const std::string tag = UniqueTag();
  const std::string fileName = "Sleepy" + tag + ".EXE";
  fs::copy_file(HelperPath(), directory / fileName);

  // Found in the current directory under another case, ".exe" added.
  std::vector<plat::ChildProcess> copies(3);
  for (auto& copy : copies) {
    ASSERT_TRUE(plat::StartProcess(("sleepy" + tag + " sleep 60000").c_str(), {}, &copy));
  }
  EXPECT_EQ(CountByFileName("sleepy" + tag + ".exe"), 3);

  for (auto& copy : copies) EXPECT_TRUE(copy.Terminate());
  // Ended but not yet collected, they are no longer listed.
  const auto listed = [&] {
    const auto entries = TakeSnapshot();
    return std::count_if(entries.begin(), entries.end(), [&](const auto& entry) {
      return std::any_of(copies.begin(), copies.end(), [&](const auto& copy) {
        return static_cast<int>(entry.processId) == copy.ProcessId();
      });
    });
  };
  // Termination may take a moment to show in the list, so this polls up to 1000 times, 10 ms
  // apart, before the final check. Nothing has been waited for yet, which is the state under test.
  for (int attempt = 0; attempt < 1000 && listed() != 0; ++attempt) plat::SleepMs(10);
  EXPECT_EQ(listed(), 0);
  EXPECT_EQ(CountByFileName(fileName), 0);
  // Collecting comes last and still finds each exit code, although the processes have already left
  // the list.
  for (auto& copy : copies) {
    int exitCode = 0;
    EXPECT_TRUE(copy.Wait(-1, exitCode));
    EXPECT_EQ(exitCode, kKilledExitCode);
  }
}

TEST(StartProcessTest, WordsArriveIntact) {
  // Words that are lost or split when quoting goes wrong: an empty one, a space, a tab, a quote
  // inside, a backslash at the end, and backslashes right before a quote.
  const std::vector<std::string> words = {
      kHelper, "args", "two words", "", R"(q"uote)", R"(trail\)", R"(\\")", "tab\there", "汉字"};
  const auto result = RunProgram(words, {});
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.exitCode, 0);
  std::string expected;
  // The helper prints its own name first, so the expected text covers all the words, starting with
  // [ProcessHelper].
  for (const auto& word : words) expected += "[" + word + "]\n";
  EXPECT_EQ(result.output, expected);
}

TEST(StartProcessTest, SplitsAHandWrittenCommandLine) {
  const std::string output = velmora::test::FreshOutputPath();
  plat::StartOptions options;
  options.outputFile = output.c_str();
  plat::ChildProcess child;
  ASSERT_TRUE(plat::StartProcess(R"(ProcessHelper args "a b"c d\"e  "C:\dir\\")", options, &child));
  int exitCode = -1;
  ASSERT_TRUE(child.Wait(-1, exitCode));
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(velmora::test::ReadFileBytes(output),
            "[ProcessHelper]\n[args]\n[a bc]\n[d\"e]\n[C:\\dir\\]\n");
  fs::remove(output);
}

TEST(StartProcessTest, RunsInTheWorkingDirectoryWithTheEnvironmentChanged) {
  const TestDirectory directory;
  ASSERT_TRUE(plat::SetEnvironment("VELMORA_TEST_INHERITED", "inherited"));
  ASSERT_TRUE(plat::SetEnvironment("VELMORA_TEST_REMOVED", "present"));
  ASSERT_TRUE(plat::SetEnvironment("VELMORA_TEST_REPLACED", "old"));
  ProgramOptions options;
  options.workingDirectory = directory.PathText();
  // An empty value removes the variable for the child, which then prints "unset". The value "a
  // b=c" shows that only the first equals sign divides name from value.
  options.environment = {{"VELMORA_TEST_ADDED", "a b=c"},
                         {"VELMORA_TEST_REMOVED", ""},
                         {"VELMORA_TEST_REPLACED", "new"}};
  const auto result = RunProgram({kHelper, "report", "VELMORA_TEST_INHERITED", "VELMORA_TEST_ADDED",
                                  "VELMORA_TEST_REMOVED", "VELMORA_TEST_REPLACED"},
                                 options);
  EXPECT_EQ(result.exitCode, 0);
  // The path is made canonical because the child reports its directory with symbolic links
  // resolved. The standard error line comes last in a fixed order since the helper flushes its
  // standard output first.
  EXPECT_EQ(result.output, "cwd=" + fs::canonical(directory.Path()).string() +
                               "\n"
                               "VELMORA_TEST_INHERITED=inherited\n"
                               "VELMORA_TEST_ADDED=a b=c\n"
                               "VELMORA_TEST_REMOVED unset\n"
                               "VELMORA_TEST_REPLACED=new\n"
                               "to standard error\n");
}

TEST(StartProcessTest, FailsWithTheCodeOfWhatIsMissing) {
  struct Case {
    const char* commandLine;
    const char* workingDirectory;
    std::uint32_t error;
  };
  // In the last case the program exists and only the directory is missing, so PathNotFound must be
  // told apart from FileNotFound. An empty command line counts as a missing file.
  const Case cases[] = {
      {"NoSuchProgram-7f3a arg", nullptr, plat::error::FileNotFound},
      {R"(C:\win-agent-7f3a\agentRepStr.exe "872877" "[VelmoraGame.exe]text")", nullptr,
       plat::error::FileNotFound},
      {"", nullptr, plat::error::FileNotFound},
      {"ProcessHelper exit 0", "no-such-directory-7f3a", plat::error::PathNotFound},
  };
  for (const auto& [commandLine, workingDirectory, error] : cases) {
    plat::StartOptions options;
    options.workingDirectory = workingDirectory;
    plat::ChildProcess child;
    EXPECT_FALSE(plat::StartProcess(commandLine, options, &child)) << commandLine;
    EXPECT_EQ(plat::LastError(), error) << commandLine;
    // A failed start leaves the object without a process, shown by id 0.
    EXPECT_EQ(child.ProcessId(), 0);
  }
}

TEST(StartProcessTest, ABareNameIsFoundAlongThePath) {
  TestDirectory directory;
  const std::string name = "PathHelper" + UniqueTag();
  fs::copy_file(HelperPath(), directory.Path() / (name + kProgramSuffix));
  const std::string oldPath = plat::GetEnvironment("PATH").value_or("");
  // The new directory goes in front of the old list, in the test program's own environment, which
  // the child started below inherits.
  ASSERT_TRUE(plat::SetEnvironment(
      "PATH", (directory.PathText() + kPathListSeparator + oldPath).c_str()));
  const auto result = RunProgram({name, "exit", "5"}, {});
  // Restored before the checks, so that later tests in the same program search the usual path
  // again.
  plat::SetEnvironment("PATH", oldPath.c_str());
  EXPECT_TRUE(result.finished) << result.output;
  EXPECT_EQ(result.exitCode, 5) << result.output;
}

TEST(ChildProcessTest, WaitGivesTheExitCode) {
  const auto result = RunProgram({kHelper, "exit", "7"}, {});
  EXPECT_TRUE(result.finished);
  EXPECT_EQ(result.exitCode, 7);
}

TEST(ChildProcessTest, WaitTimesOutUntilTerminateEndsTheProcess) {
  plat::ChildProcess child;
  ASSERT_TRUE(plat::StartProcess("ProcessHelper sleep 60000", {}, &child));
  int exitCode = -1;
  // A timeout of 0 only asks, 50 waits that many milliseconds, and -1 below waits without limit.
  // False here means the child is still running.
  EXPECT_FALSE(child.Wait(0, exitCode));
  EXPECT_FALSE(child.Wait(50, exitCode));
  EXPECT_TRUE(child.Terminate());
  ASSERT_TRUE(child.Wait(-1, exitCode));
  EXPECT_EQ(exitCode, kKilledExitCode);
  // Collected once, the answer stays, and its id is never signalled again.
  exitCode = -1;
  EXPECT_TRUE(child.Wait(0, exitCode));
  EXPECT_EQ(exitCode, kKilledExitCode);
  EXPECT_FALSE(child.Terminate());
  EXPECT_EQ(plat::LastError(), plat::error::AccessDenied);
}

TEST(ChildProcessTest, NoProcessIsNeitherWaitedForNorSignalled) {
  // A default object holds no process. Wait returns false for a timeout too, so InvalidHandle is
  // what tells the two apart.
  plat::ChildProcess none;
  int exitCode = -1;
  EXPECT_FALSE(none.Wait(0, exitCode));
  EXPECT_EQ(plat::LastError(), plat::error::InvalidHandle);
  EXPECT_FALSE(none.Terminate());
  EXPECT_EQ(plat::LastError(), plat::error::InvalidHandle);
}

}  // namespace
