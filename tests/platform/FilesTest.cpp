/*
 * Checks that file calls taking Windows paths find existing files in any case and report failures
 * with Windows error codes. Each test starts in a fresh current directory, and here_ keeps its
 * full path as the base of the expected results. The tests act through the plat functions and
 * mostly confirm the outcome by other means, such as std::filesystem or ReadFileBytes. Where a
 * call fails, LastError is read straight after it, before another call can change it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/LastError.h"
#include "tests/support/TestDirectory.h"

namespace {

namespace fs = std::filesystem;
using velmora::test::ReadFileBytes;
using velmora::test::TestDirectory;

std::string CurrentDir() {
  char buffer[4096];
  // When the path fits, the result is its length without the terminating null, which is what the
  // string needs.
  const std::uint32_t length = plat::GetCurrentDir(sizeof(buffer), buffer);
  return std::string(buffer, length);
}

// Runs in a fresh current directory holding "Data/Scp/Monster.cse" and "Log/".
class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("Data/Scp/Monster.cse", "id,name\n");
    fs::create_directory(dir_ / "Log");
    // Read only after dir_ has made its directory the current one, and through the same platform
    // layer as the paths it is compared with.
    here_ = CurrentDir();
  }

  TestDirectory dir_{true};
  std::string here_;
};

TEST_F(FilesTest, ResolvesWindowsPathsAgainstWhatExists) {
  const std::string parent = fs::path(here_).parent_path().string();
  // Dots and doubled or trailing separators drop out before names are matched: in the third case
  // "scp\\.." cancels itself, and "SCP" then finds "Scp". In "Missing\\data" the last name stays
  // in lower case, because the "Data" of the current directory is not below "Missing".
  const std::map<std::string, std::string> cases = {
      {"data\\scp\\monster.cse", here_ + "/Data/Scp/Monster.cse"},
      {"DATA/Scp\\MONSTER.CSE", here_ + "/Data/Scp/Monster.cse"},
      {".\\data\\.\\scp\\..\\SCP\\monster.cse", here_ + "/Data/Scp/Monster.cse"},
      {"data\\\\scp//monster.cse\\", here_ + "/Data/Scp/Monster.cse"},
      // Components that do not exist yet are kept as written, also below a missing one.
      {"log\\New\\trace.txt", here_ + "/Log/New/trace.txt"},
      {"Missing\\data", here_ + "/Missing/data"},
      {here_ + "\\data", here_ + "/Data"},
      {"..\\", parent},
      {".", here_},
      {"\\", fs::path(here_).root_path().string()},
      {"", ""},
  };
  for (const auto& [windowsPath, expected] : cases) {
    // Comparing as paths keeps a difference between slash and backslash from counting on Windows.
    EXPECT_EQ(fs::path(plat::ResolvePath(windowsPath)), fs::path(expected)) << windowsPath;
  }
}

TEST_F(FilesTest, PrefersTheExactSpellingOfSeveral) {
#if defined(_WIN32)
  GTEST_SKIP() << "a directory on Windows holds one spelling of a name, not several";
#endif
  // SetUp has already made "Log", so both spellings now exist side by side.
  fs::create_directory(dir_ / "log");
  EXPECT_EQ(plat::ResolvePath("log"), here_ + "/log");
  EXPECT_EQ(plat::ResolvePath("Log"), here_ + "/Log");
  // Neither spelling is exact: the smallest name wins, whatever the listing order.
  EXPECT_EQ(plat::ResolvePath("LOG"), here_ + "/Log");
}

TEST_F(FilesTest, DriveLettersStandForTheirVariableOrTheRoot) {
  // The environment belongs to the whole process, so the old values are kept and put back at the
  // end. A variable that was not set before is removed again by passing null.
  const auto previousD = plat::GetEnvironment("VELMORA_DRIVE_D");
  const auto previousQ = plat::GetEnvironment("VELMORA_DRIVE_Q");
  ASSERT_TRUE(plat::SetEnvironment("VELMORA_DRIVE_D", (here_ + "/Data").c_str()));
  // Without a variable the drive stands for the root directory, which the case for Q: relies on.
  ASSERT_TRUE(plat::SetEnvironment("VELMORA_DRIVE_Q", nullptr));

  const auto resolved = [](const char* path) { return fs::path(plat::ResolvePath(path)); };
  EXPECT_EQ(resolved("d:\\scp\\MONSTER.cse"), fs::path(here_ + "/Data/Scp/Monster.cse"));
  EXPECT_EQ(resolved("D:/Scp"), fs::path(here_ + "/Data/Scp"));
  EXPECT_EQ(resolved("D:"), fs::path(here_ + "/Data"));
  // ".." stops at the drive's top, as at the root of a Windows drive.
  EXPECT_EQ(resolved("D:\\..\\..\\scp"), fs::path(here_ + "/Data/Scp"));
#if !defined(_WIN32)
  // Windows has drives of its own.
  EXPECT_EQ(resolved("Q:\\velmora-no-such-dir\\x"), fs::path("/velmora-no-such-dir/x"));
#endif

  plat::SetEnvironment("VELMORA_DRIVE_D", previousD ? previousD->c_str() : nullptr);
  plat::SetEnvironment("VELMORA_DRIVE_Q", previousQ ? previousQ->c_str() : nullptr);
}

TEST_F(FilesTest, CreatingUnderAnotherSpellingUsesTheExistingDirectory) {
  // "Log" already exists, and another case is no new name.
  EXPECT_FALSE(plat::MakeDirectory("log"));
  EXPECT_EQ(plat::LastError(), plat::error::AlreadyExists);

  auto file = plat::OpenFile("log\\trace.txt", "wb");
  ASSERT_TRUE(file);
  std::fputs("line\n", file.get());
  // Closing the file writes out what the stream still buffers; the bytes are read from disk next.
  file.reset();
  EXPECT_EQ(ReadFileBytes(dir_ / "Log/trace.txt"), "line\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_.Path())) {
    names.push_back(entry.path().filename().string());
  }
  // A directory listing has no fixed order. The two names show that no second "log" was created
  // beside "Log".
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Data", "Log"}));
}

TEST_F(FilesTest, MakeDirectoryReportsWindowsCodes) {
  EXPECT_TRUE(plat::MakeDirectory("Screenshots"));
  EXPECT_TRUE(fs::is_directory(dir_ / "Screenshots"));
  // A full path is matched in the same way: "screenshots" leads to the existing "Screenshots", and
  // only the last name is new.
  EXPECT_TRUE(plat::MakeDirectory((here_ + "\\screenshots\\Day1").c_str()));
  EXPECT_TRUE(fs::is_directory(dir_ / "Screenshots/Day1"));

  EXPECT_FALSE(plat::MakeDirectory("screenshots"));
  EXPECT_EQ(plat::LastError(), plat::error::AlreadyExists);
  // A file of that name blocks the directory just as a directory does, and the code is the same.
  EXPECT_FALSE(plat::MakeDirectory("data\\scp\\monster.cse"));
  EXPECT_EQ(plat::LastError(), plat::error::AlreadyExists);
  EXPECT_FALSE(plat::MakeDirectory("NoParent\\Child"));
  EXPECT_EQ(plat::LastError(), plat::error::PathNotFound);
  // The parent exists but is a file, which is reported like a missing parent.
  EXPECT_FALSE(plat::MakeDirectory("data\\scp\\monster.cse\\Child"));
  EXPECT_EQ(plat::LastError(), plat::error::PathNotFound);
}

TEST_F(FilesTest, AttributesOfFilesAndDirectories) {
  dir_.Write(".hidden", "");
  EXPECT_EQ(plat::FileAttributes("data"), plat::attr::Directory);
  EXPECT_EQ(plat::FileAttributes("data\\scp\\monster.cse"), plat::attr::Archive);
  // The leading dot is what makes the file hidden, and the name is still found in another case.
  EXPECT_EQ(plat::FileAttributes(".HIDDEN"), plat::attr::Archive | plat::attr::Hidden);

  // The code tells what is missing: the last name alone gives FileNotFound, a directory on the way
  // to it gives PathNotFound.
  EXPECT_EQ(plat::FileAttributes("nothing.txt"), plat::attr::Invalid);
  EXPECT_EQ(plat::LastError(), plat::error::FileNotFound);
  EXPECT_EQ(plat::FileAttributes("nowhere\\nothing.txt"), plat::attr::Invalid);
  EXPECT_EQ(plat::LastError(), plat::error::PathNotFound);

  EXPECT_TRUE(plat::SetFileAttributes("data\\scp\\monster.cse", plat::attr::ReadOnly));
  EXPECT_EQ(plat::FileAttributes("data\\scp\\monster.cse"),
            plat::attr::Archive | plat::attr::ReadOnly);
  // Normal takes ReadOnly away but is not read back itself: the file reports Archive again.
  EXPECT_TRUE(plat::SetFileAttributes("data\\scp\\monster.cse", plat::attr::Normal));
  EXPECT_EQ(plat::FileAttributes("data\\scp\\monster.cse"), plat::attr::Archive);
}

TEST_F(FilesTest, NormalDirectoryAttributesClearReadOnly) {
#if defined(_WIN32)
  GTEST_SKIP() << "a directory is read-only through its permissions on Linux only";
#endif
  // The start-up sets the working directory to 0x90 (normal directory) before creating Log.
  fs::create_directory(dir_ / "Game");
  // The write permission is taken from owner, group and others, so the directory reads as
  // ReadOnly.
  fs::permissions(dir_ / "Game", fs::perms::owner_write | fs::perms::group_write |
                                     fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(plat::FileAttributes("game"), plat::attr::Directory | plat::attr::ReadOnly);

  EXPECT_TRUE(plat::SetFileAttributes("game", plat::attr::Normal | plat::attr::Directory));
  EXPECT_EQ(plat::FileAttributes("game"), plat::attr::Directory);
  // Creating an entry needs write permission on the directory, so this shows that the permission
  // itself came back and not just the attribute.
  EXPECT_TRUE(plat::MakeDirectory("game\\Log"));

  EXPECT_FALSE(plat::SetFileAttributes("nothing", plat::attr::Normal));
  EXPECT_EQ(plat::LastError(), plat::error::FileNotFound);
}

TEST_F(FilesTest, CurrentDirectoryFollowsTheBufferRules) {
  char small[4] = {'x', 'x', 'x', '\0'};
  // A buffer that is too small stays untouched, and the result is the size needed with the
  // terminating null. For a path of 20 characters that is 21, while a buffer of exactly 21 gives
  // 20. A result below the buffer's size therefore means success.
  EXPECT_EQ(plat::GetCurrentDir(sizeof(small), small), here_.size() + 1);
  EXPECT_STREQ(small, "xxx");
  EXPECT_EQ(plat::GetCurrentDir(0, nullptr), here_.size() + 1);

  std::vector<char> exact(here_.size() + 1);
  EXPECT_EQ(plat::GetCurrentDir(static_cast<std::uint32_t>(exact.size()), exact.data()),
            here_.size());
  EXPECT_EQ(std::string(exact.data()), here_);

  EXPECT_TRUE(plat::SetCurrentDir("DATA\\scp"));
  EXPECT_EQ(fs::path(CurrentDir()), fs::path(here_ + "/Data/Scp"));
  // Two levels up from "Data/Scp" is the starting directory again.
  EXPECT_TRUE(plat::SetCurrentDir("..\\.."));
  EXPECT_EQ(CurrentDir(), here_);
  EXPECT_FALSE(plat::SetCurrentDir("NoSuchDir"));
  // A missing target gives FileNotFound here, while MakeDirectory gives PathNotFound for a missing
  // parent.
  EXPECT_EQ(plat::LastError(), plat::error::FileNotFound);
}

TEST_F(FilesTest, OpenFileReadsAnyCaseAndReportsMissingFiles) {
  auto file = plat::OpenFile("DATA\\SCP\\monster.CSE", "rt");
  ASSERT_TRUE(file);
  char line[32] = {};
  ASSERT_NE(std::fgets(line, sizeof(line), file.get()), nullptr);
  EXPECT_STREQ(line, "id,name\n");

  EXPECT_FALSE(plat::OpenFile("data\\missing.cse", "rb"));
  EXPECT_EQ(plat::LastError(), plat::error::FileNotFound);
  // Writing may create the file but not its directory, so the missing directory is reported even
  // in this mode.
  EXPECT_FALSE(plat::OpenFile("nowhere\\missing.cse", "wb"));
  EXPECT_EQ(plat::LastError(), plat::error::PathNotFound);
}

TEST_F(FilesTest, AppendOnlyFileAddsToWhatIsThere) {
  dir_.Write("Log/trace.txt", "old\n");
  plat::AppendOnlyFile file;
  // Writing before Open fails with a code of its own, and the final content shows that "lost" went
  // nowhere.
  EXPECT_FALSE(file.Write("lost\n"));
  EXPECT_EQ(plat::LastError(), plat::error::InvalidHandle);

  ASSERT_TRUE(file.Open("log\\TRACE.txt"));
  EXPECT_TRUE(file.IsOpen());
  EXPECT_TRUE(file.Write("new\n"));
  // An empty text counts as written and adds nothing.
  EXPECT_TRUE(file.Write(""));
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(ReadFileBytes(dir_ / "Log/trace.txt"), "old\nnew\n");

  EXPECT_FALSE(file.Open("nowhere\\trace.txt"));
  EXPECT_EQ(plat::LastError(), plat::error::PathNotFound);
}

TEST_F(FilesTest, AppendOnlyFileKeepsLinesFromSeveralThreadsWhole) {
  constexpr int kThreads = 4;
  constexpr int kLines = 1000;
  {
    // The block ends the file's life before its content is read below.
    plat::AppendOnlyFile file;
    ASSERT_TRUE(file.Open("log\\shared.txt"));
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
      // The thread number is captured by value, since t changes while the threads run.
      writers.emplace_back([&file, t] {
        // Lines of different lengths, long enough to need more than one buffer of a stream.
        for (int i = 0; i < kLines; ++i) {
          // The whole line, with its line break, goes into one Write call, the unit that must stay
          // in one piece. The filler runs from 50 to 1850 characters.
          file.Write(std::to_string(t) + " " + std::to_string(i) + " " +
                     std::string(static_cast<std::size_t>(50 + (i % 7) * 300), 'a' + t) + "\n");
        }
      });
    }
    for (auto& writer : writers) writer.join();
  }
  const std::string text = ReadFileBytes(dir_ / "Log/shared.txt");
  // Holds the next line number expected from each thread. Threads may mix in any order, but the
  // lines of one thread must keep theirs.
  std::vector<int> next(kThreads, 0);
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    ASSERT_NE(end, std::string::npos);
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    int thread = -1;
    int index = -1;
    char filler[2] = {};
    // The third field takes one character only, to prove that there is a filler.
    ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %1s", &thread, &index, filler), 3) << line;
    ASSERT_TRUE(thread >= 0 && thread < kThreads) << line;
    EXPECT_EQ(index, next[static_cast<std::size_t>(thread)]++);
    // The filler starts after the second blank. For "2 15 ccc..." the expected body is 350 times
    // "c", because 15 % 7 is 1.
    const std::string body = line.substr(line.find(' ', line.find(' ') + 1) + 1);
    EXPECT_EQ(body, std::string(static_cast<std::size_t>(50 + (index % 7) * 300), 'a' + thread));
  }
  // Shows that no line is missing at the end of a thread's output, which the order check alone
  // would not notice.
  for (const int count : next) EXPECT_EQ(count, kLines);
}

}  // namespace
