// A damaged or hostile tree: what the platform's file opens, whole-file reads and settings do
// with directories, FIFOs, devices, oversized files and links planted where the client writes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "platform/LastError.h"
#include "platform/Settings.h"
#include "tests/support/TestDirectory.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using velmora::test::ReadFileBytes;
using velmora::test::TestDirectory;

// Anything that waited on a file would take at least this long: a blocked open is let go by
// a helper after it (see Unblocker), so a fault shows as a slow call rather than a hang.
constexpr auto kWaitLimit = std::chrono::seconds(2);

#if !defined(_WIN32)
// Once the wait limit is over, opens the other end of a FIFO so that an open or a read waiting
// on it ends: a writer end is closed again at once (the reader then sees the end of the
// file), a reader end stays open until the object goes.
class Unblocker {
 public:
  Unblocker(const fs::path& fifo, int otherEnd)
      : thread_([fifo, otherEnd, this](std::stop_token stop) {
          const auto until = std::chrono::steady_clock::now() + kWaitLimit;
          while (!stop.stop_requested()) {
            if (std::chrono::steady_clock::now() >= until && descriptor_ < 0) {
              descriptor_ = ::open(fifo.c_str(), otherEnd | O_NONBLOCK | O_CLOEXEC);
              if (otherEnd == O_WRONLY && descriptor_ >= 0) {
                ::close(descriptor_);
                descriptor_ = -1;
              }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
          if (descriptor_ >= 0) ::close(descriptor_);
        }) {}

 private:
  int descriptor_ = -1;
  std::jthread thread_;
};
#endif

// Runs the call and tells whether it came back before anything could have waited.
bool ReturnsAtOnce(const std::function<void()>& call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::steady_clock::now() - start < kWaitLimit;
}

// Makes a symbolic link, or says why it cannot (Windows without the right to, Wine).
bool MakeLink(const fs::path& target, const fs::path& link, std::string& why) {
  std::error_code error;
  fs::create_symlink(target, link, error);
  if (error) why = "cannot make a symbolic link here: " + error.message();
  return !error;
}

class HostileFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    tree_.Write("Data/res/keep.txt", "kept");
    fs::create_directory(tree_ / "Log");
    outside_.Write("victim.txt", "outside the tree");
  }

  std::string Victim() const { return ReadFileBytes(outside_ / "victim.txt"); }

  TestDirectory tree_{true};
  TestDirectory outside_;
};

// What stands where a regular file is expected, and whether this system can make it.
struct NotAFile {
  const char* name;
  std::function<bool(const fs::path&)> make;
};

std::vector<NotAFile> NotFiles() {
  std::vector<NotAFile> cases{
      {"directory", [](const fs::path& at) { return fs::create_directory(at); }},
  };
#if !defined(_WIN32)
  cases.push_back({"FIFO", [](const fs::path& at) { return ::mkfifo(at.c_str(), 0600) == 0; }});
  cases.push_back({"link to /dev/zero", [](const fs::path& at) {
                     std::error_code error;
                     fs::create_symlink("/dev/zero", at, error);
                     return !error;
                   }});
#endif
  return cases;
}

TEST_F(HostileFilesTest, ReadsRefuseWhatIsNotARegularFileAtOnce) {
  for (const NotAFile& thing : NotFiles()) {
    SCOPED_TRACE(thing.name);
    const fs::path at = tree_ / "Data/res/flags.bmp";
    ASSERT_TRUE(thing.make(at));
#if !defined(_WIN32)
    const Unblocker unblocker(at, O_WRONLY);
#endif
    EXPECT_TRUE(ReturnsAtOnce([] {
      EXPECT_EQ(plat::OpenFile("data\\res\\flags.bmp", "rb"), nullptr);
      EXPECT_EQ(plat::LastError(), plat::error::AccessDenied);
      std::string bytes = "left over";
      EXPECT_FALSE(plat::ReadWholeFile("data\\res\\flags.bmp", 1 << 20, bytes));
      EXPECT_EQ(plat::LastError(), plat::error::AccessDenied);
      EXPECT_TRUE(bytes.empty());
    }));
    fs::remove(at);
  }
}

TEST_F(HostileFilesTest, WritesRefuseWhatIsNotARegularFileAtOnce) {
  for (const NotAFile& thing : NotFiles()) {
    SCOPED_TRACE(thing.name);
    const fs::path at = tree_ / "Log/trace.txt";
    ASSERT_TRUE(thing.make(at));
#if !defined(_WIN32)
    const Unblocker unblocker(at, O_RDONLY);
#endif
    EXPECT_TRUE(ReturnsAtOnce([] {
      plat::AppendOnlyFile trace;
      EXPECT_FALSE(trace.Open("Log\\trace.txt"));
      EXPECT_EQ(plat::OpenFile("Log\\trace.txt", "ab"), nullptr);
    }));
    fs::remove(at);
  }
}

TEST_F(HostileFilesTest, WholeReadsStopAtTheLimitBeforeReading) {
  tree_.Write("Data/Scp/small.cse", "id\n1\n");
  std::string bytes;
  ASSERT_TRUE(plat::ReadWholeFile("data\\scp\\small.cse", 5, bytes));
  EXPECT_EQ(bytes, "id\n1\n");
  EXPECT_FALSE(plat::ReadWholeFile("data\\scp\\small.cse", 4, bytes));
  EXPECT_EQ(plat::LastError(), plat::error::FileTooLarge);
  EXPECT_TRUE(bytes.empty());

  // A gigabyte without a byte on disk: refused from its size, not read.
  {
    std::ofstream(tree_ / "Data/Scp/huge.cse", std::ios::binary) << "id\n";
  }
  fs::resize_file(tree_ / "Data/Scp/huge.cse", std::uintmax_t{1} << 30);
  EXPECT_TRUE(ReturnsAtOnce([&bytes] {
    EXPECT_FALSE(plat::ReadWholeFile("data\\scp\\huge.cse", 256 << 20, bytes));
    EXPECT_EQ(plat::LastError(), plat::error::FileTooLarge);
  }));
  EXPECT_FALSE(plat::ReadWholeFile("data\\scp\\missing.cse", 10, bytes));
  EXPECT_EQ(plat::LastError(), plat::error::FileNotFound);
}

// Links planted where the client writes, naming a file outside the tree or nothing yet.
TEST_F(HostileFilesTest, WritesNeverFollowALinkPlantedInTheTree) {
  std::string why;
  if (!MakeLink(outside_ / "victim.txt", tree_ / "Log/trace.txt", why)) GTEST_SKIP() << why;
  MakeLink(outside_ / "created.txt", tree_ / "Log/Profile.txt", why);
  MakeLink(outside_ / "victim.txt", tree_ / "Data/res/screen.jpg", why);

  plat::AppendOnlyFile trace;
  EXPECT_FALSE(trace.Open("Log\\trace.txt"));
  EXPECT_EQ(plat::LastError(), plat::error::AccessDenied);
  EXPECT_EQ(plat::OpenFile("Log\\Profile.txt", "wb"), nullptr);
  EXPECT_EQ(plat::OpenFile("Data\\res\\screen.jpg", "wb"), nullptr);
  EXPECT_EQ(plat::OpenFile("Data\\res\\screen.jpg", "r+b"), nullptr);
  EXPECT_EQ(Victim(), "outside the tree");
  EXPECT_FALSE(fs::exists(outside_ / "created.txt"));

  // Reading through a link is no write: a tree may link its data elsewhere.
  const plat::FilePtr read = plat::OpenFile("Data\\res\\screen.jpg", "rb");
  ASSERT_NE(read, nullptr);
}

TEST_F(HostileFilesTest, PartFilesAreCreatedFreshInPlaceOfALink) {
  std::string why;
  const fs::path part = tree_ / "Data/map/changan.map.download";
  fs::create_directories(part.parent_path());
  if (!MakeLink(outside_ / "victim.txt", part, why)) GTEST_SKIP() << why;

  plat::FilePtr file = plat::CreateFreshFile("Data\\map\\changan.map.download");
  ASSERT_NE(file, nullptr) << plat::LastError();
  std::fputs("downloaded", file.get());
  file.reset();
  EXPECT_FALSE(fs::is_symlink(part));
  EXPECT_EQ(ReadFileBytes(part), "downloaded");
  EXPECT_EQ(Victim(), "outside the tree");

  // A part file left over from an earlier run starts empty as well.
  file = plat::CreateFreshFile("Data\\map\\changan.map.download");
  ASSERT_NE(file, nullptr);
  file.reset();
  EXPECT_EQ(ReadFileBytes(part), "");
}

TEST_F(HostileFilesTest, SettingsThatAreNoFileGiveTheDefaults) {
  for (const NotAFile& thing : NotFiles()) {
    SCOPED_TRACE(thing.name);
    ASSERT_TRUE(thing.make(tree_ / "config.ini"));
#if !defined(_WIN32)
    const Unblocker unblocker(tree_ / "config.ini", O_WRONLY);
#endif
    EXPECT_TRUE(ReturnsAtOnce([] {
      EXPECT_EQ(plat::ReadProfileInt("Option", "ClientType", 7, ".\\config.ini"), 7);
      EXPECT_FALSE(plat::WriteProfileString("Option", "ClientType", "2", ".\\config.ini"));
    }));
    fs::remove(tree_ / "config.ini");
  }
}

TEST_F(HostileFilesTest, OversizedSettingsGiveTheDefaultsAndStayAsTheyAre) {
  // The key is there, but the file is larger than any settings file may be.
  const std::string text = "[Option]\r\nClientType=2\r\n" + std::string(1 << 20, ';') + "\r\n";
  tree_.Write("config.ini", text);
  EXPECT_EQ(plat::ReadProfileInt("Option", "ClientType", 7, ".\\config.ini"), 7);
  EXPECT_FALSE(plat::WriteProfileString("Option", "Debug", "1", ".\\config.ini"));
  EXPECT_EQ(plat::LastError(), plat::error::FileTooLarge);
  EXPECT_EQ(ReadFileBytes(tree_ / "config.ini"), text);

  // Put right, it is read again.
  tree_.Write("config.ini", "[Option]\r\nClientType=2\r\n");
  EXPECT_EQ(plat::ReadProfileInt("Option", "ClientType", 7, ".\\config.ini"), 2);
}

TEST_F(HostileFilesTest, SettingsFollowChangesOnDiskAtOnce) {
  // Same size, written back to back: within one step of the file clock.
  tree_.Write("config.ini", "[Option]\r\nClientType=1\r\n");
  EXPECT_EQ(plat::ReadProfileInt("Option", "ClientType", 7, ".\\config.ini"), 1);
  tree_.Write("config.ini", "[Option]\r\nClientType=2\r\n");
  EXPECT_EQ(plat::ReadProfileInt("Option", "ClientType", 7, ".\\config.ini"), 2);
  ASSERT_TRUE(plat::WriteProfileString("Option", "ClientType", "3", ".\\config.ini"));
  EXPECT_EQ(plat::ReadProfileInt("Option", "ClientType", 7, ".\\config.ini"), 3);
  fs::remove(tree_ / "config.ini");
  EXPECT_EQ(plat::ReadProfileInt("Option", "ClientType", 7, ".\\config.ini"), 7);
}

#if !defined(_WIN32)
// Bytes this process has read from files so far.
long long BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string name;
  long long value = 0;
  while (io >> name >> value) {
    if (name == "rchar:") return value;
  }
  return -1;
}

TEST_F(HostileFilesTest, ASettingsFileIsReadOncePerChangeNotOncePerKey) {
  // Large but allowed, and old enough that its time on disk tells every change.
  std::string text = "[Option]\r\n";
  for (int key = 0; text.size() < 512 * 1024; ++key) {
    text += "Key" + std::to_string(key) + "=" + std::to_string(key) + "\r\n";
  }
  tree_.Write("config.ini", text);
  const auto old = fs::last_write_time(tree_ / "config.ini") - std::chrono::minutes(1);
  fs::last_write_time(tree_ / "config.ini", old);

  const long long before = BytesRead();
  for (int key = 0; key < 100; ++key) {
    const std::string name = "Key" + std::to_string(key);
    EXPECT_EQ(plat::ReadProfileInt("Option", name.c_str(), -1, ".\\config.ini"), key);
  }
  EXPECT_LT(BytesRead() - before, static_cast<long long>(2 * text.size()));
}
#endif

}  // namespace
