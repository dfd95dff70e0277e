// The whole client on an install tree with one file replaced by something hostile: a FIFO, a
// link to a device or out of the tree, a directory, a file far too large. Each start ends in
// time through the normal shut-down, with its resident memory bounded and nothing outside
// the tree written.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/ProgramRun.h"
#include "tests/support/TestDirectory.h"

namespace {

namespace fs = std::filesystem;
using velmora::test::ProgramOptions;
using velmora::test::ProgramResult;
using velmora::test::ReadFileBytes;
using velmora::test::TestDirectory;

// A start that has not ended by then hangs.
constexpr int kHangMs = 60000;
// A sample session stays near 20 MB; a file read without limit takes hundreds.
constexpr long kMaxResidentKb = 128 * 1024;

struct Damage {
  const char* name;
  // Damages the tree; the directory outside it is where links point.
  std::function<void(const fs::path& tree, const fs::path& outside)> apply;
};

void Replace(const fs::path& file) {
  std::error_code error;
  fs::remove(file, error);
}

const Damage kDamages[] = {
    {"config.ini is a FIFO",
     [](const fs::path& tree, const fs::path&) {
       Replace(tree / "config.ini");
       ASSERT_EQ(::mkfifo((tree / "config.ini").c_str(), 0600), 0);
     }},
    {"config.ini links to /dev/zero",
     [](const fs::path& tree, const fs::path&) {
       Replace(tree / "config.ini");
       fs::create_symlink("/dev/zero", tree / "config.ini");
     }},
    {"config.ini is 200 MB",
     [](const fs::path& tree, const fs::path&) {
       fs::resize_file(tree / "config.ini", std::uintmax_t{200} << 20);
     }},
    {"flags.bmp is a directory",
     [](const fs::path& tree, const fs::path&) {
       Replace(tree / "Data/res/flags.bmp");
       fs::create_directory(tree / "Data/res/flags.bmp");
     }},
    {"the trace is a FIFO",
     [](const fs::path& tree, const fs::path&) {
       fs::create_directories(tree / "Log");
       ASSERT_EQ(::mkfifo((tree / "Log/trace.txt").c_str(), 0600), 0);
     }},
    {"the trace links out of the tree",
     [](const fs::path& tree, const fs::path& outside) {
       fs::create_directories(tree / "Log");
       fs::create_symlink(outside / "victim.txt", tree / "Log/trace.txt");
     }},
};

class HostileTreeTest : public ::testing::TestWithParam<Damage> {};

// The peak resident size of the children waited for so far: each case runs in a test
// program of its own, so it is this case's start.
long PeakChildResidentKb() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
}

TEST_P(HostileTreeTest, StartsAndEndsCleanlyInTimeAndBoundedMemory) {
  const TestDirectory tree;
  const TestDirectory outside;
  velmora::test::CopyInstallTree(tree.Path());
  outside.Write("victim.txt", "outside the tree");
  GetParam().apply(tree.Path(), outside.Path());
  if (HasFatalFailure()) return;

  ProgramOptions options;
  options.workingDirectory = tree.PathText();
  options.environment.emplace_back("VELMORA_QUIT_AFTER_MS", "3000");
  options.timeoutMs = kHangMs;
  const ProgramResult result = velmora::test::RunGame(
      (tree.Path() / "VelmoraGame.exe").string(), {"-h", "kestrilmoundvaport"}, options);

  ASSERT_TRUE(result.finished) << "the start hangs\n" << result.output;
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_LT(PeakChildResidentKb(), kMaxResidentKb);
  EXPECT_EQ(ReadFileBytes(outside.Path() / "victim.txt"), "outside the tree");
  // What the trace could not take went to the debugger output: the start is still told. (A
  // FIFO in its place is not opened here either.)
  const fs::path tracePath = tree.Path() / "Log/trace.txt";
  const std::string trace =
      fs::is_regular_file(fs::symlink_status(tracePath)) ? ReadFileBytes(tracePath) : "";
  EXPECT_NE((trace + result.output).find("Finish load all script"), std::string::npos)
      << result.output;
}

std::string TestName(const ::testing::TestParamInfo<Damage>& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(DamagedTree, HostileTreeTest, ::testing::ValuesIn(kDamages), TestName);

}  // namespace
