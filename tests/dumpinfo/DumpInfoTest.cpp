// velmora-dumpinfo on dumps the crash-dump code writes (a forced dump of this program's own
// thread, and the game's Report.dmp after a real fault), with the build's modules given, and
// on files that are not dumps.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "diag/MiniDump.h"
#include "platform/Modules.h"
#include "platform/Processes.h"
#include "tests/diag/CrashTestSupport.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/Wine.h"

namespace {

namespace fs = std::filesystem;
using velmora::test::HostPath;
using velmora::test::ReadFileBytes;
using velmora::test::RunningUnderWine;

const std::string kTool = std::string(VELMORA_BUILD_DIR) + "/tools/velmora-dumpinfo";
constexpr const char* kNoLldb = "lldb is not installed";

#if defined(_WIN32)
constexpr const char* kFaultLine = "Exception: 0xc0000005 EXCEPTION_ACCESS_VIOLATION at ";
#else
constexpr const char* kFaultLine = "Exception: signal 11 SIGSEGV at ";
#endif

struct ToolRun {
  int exitCode = -1;
  std::string output;  // standard output and standard error
};

// Runs the tool, a Linux program, with the arguments (paths as the host names them). Under
// Wine its end cannot be waited for, and it gets Windows' search path: a shell with the
// system's search path writes its output and exit code into files that appear when it is
// done.
ToolRun RunDumpInfo(const fs::path& workDirectory, const std::vector<std::string>& arguments,
                    const std::vector<std::pair<std::string, std::string>>& environment = {}) {
  velmora::test::ProgramOptions options;
  options.timeoutMs = 300000;
  options.environment = environment;
  if (!RunningUnderWine()) {
    std::vector<std::string> words{kTool};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const auto result = velmora::test::RunProgram(words, options);
    return {result.finished ? result.exitCode : -1, result.output};
  }
  std::vector<std::string> words{
      "/bin/sh", "-c",
      "PATH=/usr/local/bin:/usr/bin:/bin; cd \"$1\" && shift && \"$@\" >dumpinfo.part 2>&1;"
      " echo $? >dumpinfo.status; mv dumpinfo.part dumpinfo.txt",
      "sh", HostPath(workDirectory), kTool};
  words.insert(words.end(), arguments.begin(), arguments.end());
  velmora::test::RunProgram(words, options);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (!fs::exists(workDirectory / "dumpinfo.txt") &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const std::string status = ReadFileBytes(workDirectory / "dumpinfo.status");
  return {status.empty() ? -1 : std::stoi(status), ReadFileBytes(workDirectory / "dumpinfo.txt")};
}

// The part of the report from its line starting with the heading to the next empty line.
std::string Section(const std::string& report, const std::string& heading) {
  const std::size_t start = report.find("\n" + heading);
  if (start == std::string::npos) return {};
  const std::size_t end = report.find("\n\n", start + 1);
  return report.substr(start + 1, end == std::string::npos ? end : end - start - 1);
}

// The module list's line of a module, by the file name the dump gives it.
std::string ModuleLine(const std::string& report, const std::string& fileName) {
  const std::string modules = Section(report, "Modules (");
  for (std::size_t at = modules.find(fileName); at != std::string::npos;
       at = modules.find(fileName, at + 1)) {
    const char before = at > 0 ? modules[at - 1] : ' ';
    if (before != '/' && before != '\\') continue;
    const std::size_t start = modules.rfind('\n', at) + 1;
    return modules.substr(start, modules.find('\n', at) - start);
  }
  return {};
}

class DumpInfoTest : public ::testing::Test {
 protected:
  velmora::test::TestDirectory directory_{true};
};

// A dump of this very thread: the stack names the function that wrote it and this test, with
// its source file and line, from the debug information of this program in the build tree.
TEST_F(DumpInfoTest, ForcedDumpNamesTheFaultingFunctionWithItsSourceLine) {
  WriteDumpNamed("Forced");
  std::vector<fs::path> dumps;
  for (const auto& entry : fs::directory_iterator(directory_ / "log")) dumps.push_back(entry);
  ASSERT_EQ(dumps.size(), 1u);

  const ToolRun run = RunDumpInfo(directory_.Path(), {HostPath(dumps[0]), VELMORA_BUILD_DIR});
  if (run.output.find(kNoLldb) != std::string::npos) GTEST_SKIP() << run.output;
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find(kFaultLine), std::string::npos) << run.output;
  const std::string faulting = Section(run.output, "Faulting thread ");
  EXPECT_NE(faulting.find("WriteDumpNamed"), std::string::npos) << run.output;
  EXPECT_NE(faulting.find("ForcedDumpNamesTheFaultingFunctionWithItsSourceLine"),
            std::string::npos)
      << run.output;
  EXPECT_NE(faulting.find("DumpInfoTest.cpp:"), std::string::npos) << run.output;
  const std::string program = fs::path(plat::ExecutablePath()).filename().string();
  EXPECT_NE(ModuleLine(run.output, program).find("debug information"), std::string::npos)
      << run.output;
}

// The game faulted from outside: its Report.dmp read with the install tree's modules.
TEST_F(DumpInfoTest, GameReportShowsTheFaultTheStackAndTheInstalledModules) {
  const fs::path tree = directory_ / "game";
  velmora::test::CopyInstallTree(tree);
  for (const char* leftover : {"Log", "Report.dmp", "Errorlog.txt"}) fs::remove_all(tree / leftover);
  fs::create_directory(tree / "Log");

  plat::ChildProcess game;
  plat::StartOptions options;
  const std::string treeText = tree.string();
  const std::string output = velmora::test::FreshOutputPath();
  options.workingDirectory = treeText.c_str();
  options.outputFile = output.c_str();
  options.environment = {{"VELMORA_HEADLESS", "1"}, {"VELMORA_QUIT_AFTER_MS", "120000"}};
  const std::string commandLine =
      plat::JoinCommandLine({(tree / "VelmoraGame.exe").string(), "-q", "123"});
  ASSERT_TRUE(plat::StartProcess(commandLine.c_str(), options, &game));
  // Into its message loop: the last line of start-up, then a moment.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int exitCode = 0;
  while (ReadFileBytes(tree / "Log" / "trace.txt").find("finish orbitaccount client Create") ==
         std::string::npos) {
    if (game.Wait(0, exitCode) || std::chrono::steady_clock::now() > deadline) {
      game.Terminate();
      FAIL() << "the game did not start: " << ReadFileBytes(output);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const std::string fault = velmora::test::FaultProcess(game.ProcessId());
  ASSERT_TRUE(fault.empty()) << fault;
  ASSERT_TRUE(game.Wait(180000, exitCode));
  fs::remove(output);
  ASSERT_TRUE(fs::exists(tree / "Report.dmp"));

  const ToolRun run = RunDumpInfo(directory_.Path(), {HostPath(tree / "Report.dmp"),
                                                      HostPath(tree)});
  if (run.output.find(kNoLldb) != std::string::npos) GTEST_SKIP() << run.output;
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find(kFaultLine), std::string::npos) << run.output;
  EXPECT_NE(ModuleLine(run.output, "VelmoraGame.exe").find("debug information"),
            std::string::npos)
      << run.output;
#if defined(_WIN32)
  // The fault is a thread started at address 0 (Wine records the access as a read).
  EXPECT_NE(run.output.find(" at 0x0000000000000000 (outside every module)"), std::string::npos)
      << run.output;
#else
  // The signal stops the main thread wherever it is in the message loop.
  const std::string faulting = Section(run.output, "Faulting thread ");
  EXPECT_NE(faulting.find("RunMessageLoop"), std::string::npos) << run.output;
  EXPECT_NE(faulting.find("GameMain.cpp:"), std::string::npos) << run.output;
#endif
}

#if !defined(_WIN32)
// What is not a readable dump, and a system without lldb, each with its message.
TEST_F(DumpInfoTest, FilesThatAreNotDumpsAndMissingToolsAreNamed) {
  directory_.Write("text.dmp", "not a dump\n");
  // A header that names one stream lying beyond the end of the file.
  directory_.Write("cut.dmp", std::string("MDMP\x93\xa7\0\0\1\0\0\0\x20\0\0\0", 16) +
                                  std::string(16, '\0') +
                                  std::string("\3\0\0\0\x40\0\0\0\0\x10\0\0", 12));

  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string message;
  } cases[] = {
      {{}, 2, "usage: velmora-dumpinfo <Report.dmp> [<install or build directory>]"},
      {{"missing.dmp"}, 1, "cannot read missing.dmp: No such file or directory"},
      {{"text.dmp"}, 1, "text.dmp is not a minidump"},
      {{"cut.dmp"}, 1, "cut.dmp is damaged: stream 0 lies outside the file"},
      {{"cut.dmp", "no-such-directory"}, 2, "no-such-directory is not a directory"},
  };
  for (const Case& test : cases) {
    const ToolRun run = RunDumpInfo(directory_.Path(), test.arguments);
    EXPECT_EQ(run.exitCode, test.exitCode) << run.output;
    EXPECT_NE(run.output.find(test.message), std::string::npos) << run.output;
  }

  // A whole dump, on a PATH with Python only: no lldb program to find lldb's module by.
  WriteDumpNamed("Forced");
  const fs::path forced = fs::directory_iterator(directory_ / "log")->path();
  fs::create_directory(directory_ / "path");
  fs::create_symlink(PYTHON_PROGRAM, directory_ / "path" / "python3");
  const ToolRun run = RunDumpInfo(directory_.Path(), {forced.string()},
                                  {{"PATH", (directory_ / "path").string()}});
  if (run.exitCode == 0) GTEST_SKIP() << "this Python finds lldb's module by itself";
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("lldb is not installed (Debian: apt-get install lldb python3-lldb)"),
            std::string::npos)
      << run.output;
}
#endif

}  // namespace
