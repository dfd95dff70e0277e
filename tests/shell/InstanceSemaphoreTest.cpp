/*
 * Starts the probe as separate processes, because a count belongs to a process and is given back
 * at its exit. Each probe answers through its output file and is ended through its own stop file,
 * which lets the test choose which holder leaves first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/Processes.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestDirectory.h"

namespace {

using velmora::test::ReadFileBytes;

// One copy of the probe: holds its count until its stop file appears.
struct Probe {
  plat::ChildProcess process;
  std::string output;
  std::string stopFile;

  // "acquired" or "refused", once the probe has said it.
  std::string Answer() const {
    // Polls for about ten seconds. The line break shows that the whole word has been written, so a
    // half-written answer is not taken.
    for (int i = 0; i < 1000; ++i) {
      const std::string text = ReadFileBytes(output);
      if (text.find('\n') != std::string::npos) return text.substr(0, text.find('\n'));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "no answer";
  }
};

class InstanceSemaphoreTest : public ::testing::Test {
 protected:
  Probe Start() {
    Probe probe;
    probe.output = velmora::test::FreshOutputPath();
    // The running number keeps the stop files apart, so that stopping one probe leaves the others
    // running.
    probe.stopFile = (directory_.Path() / ("stop" + std::to_string(started_++))).string();
    plat::StartOptions options;
    options.outputFile = probe.output.c_str();
    const std::string commandLine = plat::JoinCommandLine({INSTANCE_SEMAPHORE_PROBE, probe.stopFile});
    EXPECT_TRUE(plat::StartProcess(commandLine.c_str(), options, &probe.process));
    return probe;
  }

  void Stop(Probe& probe) {
    directory_.Write(std::filesystem::path(probe.stopFile).filename().string(), "");
    int exitCode = -1;
    EXPECT_TRUE(probe.process.Wait(10000, exitCode));
    EXPECT_EQ(exitCode, 0);
  }

  velmora::test::TestDirectory directory_;
  int started_ = 0;
};

TEST_F(InstanceSemaphoreTest, FourCopiesHoldACountTheFifthIsRefusedAndAnExitGivesItBack) {
  std::vector<Probe> holders;
  for (int i = 0; i < 4; ++i) {
    holders.push_back(Start());
    ASSERT_EQ(holders.back().Answer(), "acquired") << "copy " << i;
  }
  Probe fifth = Start();
  EXPECT_EQ(fifth.Answer(), "refused");
  // A refused probe also waits for its stop file and has to be stopped like a holder.
  Stop(fifth);

  Stop(holders.front());
  Probe next = Start();
  EXPECT_EQ(next.Answer(), "acquired") << "the copy that exited gave its count back";
  Stop(next);
  for (std::size_t i = 1; i < holders.size(); ++i) Stop(holders[i]);
}

}  // namespace
