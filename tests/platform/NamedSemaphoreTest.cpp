#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/LastError.h"
#include "platform/NamedSemaphore.h"
#include "platform/Processes.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestDirectory.h"

namespace {

using velmora::test::RunProgram;

class NamedSemaphoreTest : public ::testing::Test {
 protected:
  // Unique per test, with the characters a file or semaphore name cannot hold as they are.
  const std::string name_ = "Local\\velmora test/" + std::to_string(std::random_device{}());

  // What a second program gets when it takes one count and gives it back: 0 when it had one,
  // 1 when none was free.
  int TakeAndReleaseInAnotherProcess() const {
    const auto result = RunProgram({"ProcessHelper", "semaphore", name_, "take-release"}, {});
    EXPECT_TRUE(result.finished);
    return result.exitCode;
  }

  // A second program that takes one count and keeps it until it is killed.
  plat::ChildProcess StartHolder() const {
    const std::string output = velmora::test::FreshOutputPath();
    plat::StartOptions options;
    options.outputFile = output.c_str();
    plat::ChildProcess holder;
    const std::string commandLine =
        plat::JoinCommandLine({"ProcessHelper", "semaphore", name_, "hold"});
    EXPECT_TRUE(plat::StartProcess(commandLine.c_str(), options, &holder));
    for (int attempt = 0; attempt < 1000 && velmora::test::ReadFileBytes(output).empty();
         ++attempt) {
      plat::SleepMs(10);
    }
    EXPECT_EQ(velmora::test::ReadFileBytes(output), "held\n");
    std::filesystem::remove(output);
    return holder;
  }

  // Kills the holder with SIGKILL: it gives nothing back.
  static void EndHolder(plat::ChildProcess& holder) {
    ASSERT_TRUE(holder.Terminate());
    int exitCode = 0;
    ASSERT_TRUE(holder.Wait(-1, exitCode));
  }

  static int TakeAll(plat::NamedSemaphore& semaphore) {
    int taken = 0;
    while (taken < 10 && semaphore.TryAcquire()) ++taken;
    return taken;
  }
};

TEST_F(NamedSemaphoreTest, FourTakesSucceedAndTheFifthFails) {
  plat::NamedSemaphore semaphore(name_, 4, 4);
  ASSERT_TRUE(semaphore.IsOpen());
  for (int take = 0; take < 4; ++take) EXPECT_TRUE(semaphore.TryAcquire()) << take;
  EXPECT_FALSE(semaphore.TryAcquire());
  EXPECT_TRUE(semaphore.Release());
  EXPECT_TRUE(semaphore.TryAcquire());
}

TEST_F(NamedSemaphoreTest, ReleasePastTheMaximumFailsAndChangesNothing) {
  plat::NamedSemaphore semaphore(name_, 4, 4);
  ASSERT_TRUE(semaphore.TryAcquire());
  ASSERT_TRUE(semaphore.TryAcquire());
  EXPECT_FALSE(semaphore.Release(3));
  EXPECT_EQ(plat::LastError(), plat::error::TooManyPosts);
  EXPECT_TRUE(semaphore.Release(2));
  EXPECT_FALSE(semaphore.Release(1));
  EXPECT_EQ(plat::LastError(), plat::error::TooManyPosts);
  EXPECT_EQ(TakeAll(semaphore), 4);
}

TEST_F(NamedSemaphoreTest, RefusesCountsThatDoNotFit) {
  const plat::NamedSemaphore tooMany(name_, 5, 4);
  EXPECT_FALSE(tooMany.IsOpen());
  EXPECT_EQ(plat::LastError(), plat::error::InvalidParameter);
  const plat::NamedSemaphore noMaximum(name_, 0, 0);
  EXPECT_FALSE(noMaximum.IsOpen());
}

TEST_F(NamedSemaphoreTest, CountLivesWhileSomeoneHoldsTheName) {
  auto first = std::make_unique<plat::NamedSemaphore>(name_, 4, 4);
  ASSERT_TRUE(first->TryAcquire());
  ASSERT_TRUE(first->TryAcquire());
  plat::NamedSemaphore second(name_, 4, 4);
  first.reset();
  EXPECT_EQ(TakeAll(second), 2);
}

TEST_F(NamedSemaphoreTest, FirstOpenerOfANameNobodyHoldsStartsAfresh) {
  {
    plat::NamedSemaphore semaphore(name_, 4, 4);
    ASSERT_EQ(TakeAll(semaphore), 4);
  }
  plat::NamedSemaphore semaphore(name_, 4, 4);
  EXPECT_EQ(TakeAll(semaphore), 4);
}

TEST_F(NamedSemaphoreTest, AnotherProcessSharesTheCountAndGivesItBack) {
  plat::NamedSemaphore semaphore(name_, 4, 4);
  for (int take = 0; take < 3; ++take) ASSERT_TRUE(semaphore.TryAcquire());
  EXPECT_EQ(TakeAndReleaseInAnotherProcess(), 0);
  ASSERT_TRUE(semaphore.TryAcquire());
  EXPECT_EQ(TakeAndReleaseInAnotherProcess(), 1);
}

TEST_F(NamedSemaphoreTest, CountsOfKilledHoldersComeBackOnlyWhenNobodyHoldsTheName) {
  plat::ChildProcess first = StartHolder();
  plat::ChildProcess second = StartHolder();
  {
    plat::NamedSemaphore semaphore(name_, 4, 4);
    EXPECT_EQ(TakeAll(semaphore), 2);
    ASSERT_TRUE(semaphore.Release(2));
  }
  EndHolder(first);
  {
    // As on Windows the dead holder's count stays taken while the name is held...
    plat::NamedSemaphore semaphore(name_, 4, 4);
    EXPECT_EQ(TakeAll(semaphore), 2);
    ASSERT_TRUE(semaphore.Release(2));
  }
  EndHolder(second);
  // ...and the first opener of a name that nobody holds starts afresh.
  plat::NamedSemaphore semaphore(name_, 4, 4);
  EXPECT_EQ(TakeAll(semaphore), 4);
}

}  // namespace
