/*
 * Checks that a worker runs one body at a time, that Join and the destructor both wait for it to
 * return, and that an empty body is refused.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "platform/Clock.h"
#include "platform/WorkerThread.h"

namespace {

TEST(WorkerThreadTest, JoinReturnsOnceTheBodyHasReturnedAndItsCapturesAreGone) {
  auto capture = std::make_shared<int>(0);
  std::atomic<bool> bodyReturned{false};
  {
    plat::WorkerThread worker;
    ASSERT_TRUE(worker.Start([capture, &bodyReturned] {
      // The pause makes it likely that Join is called while the body still runs, so a Join that
      // did not wait would be noticed.
      plat::SleepMs(50);
      bodyReturned = true;
    }));
    EXPECT_TRUE(worker.Started());
    EXPECT_FALSE(worker.Start([] {})) << "one body per worker";
    worker.Join();
    EXPECT_TRUE(bodyReturned);
    // A count of 1 leaves only the local pointer; the copy in the lambda is gone.
    EXPECT_EQ(capture.use_count(), 1) << "the body's captures are destroyed before Join returns";
    EXPECT_FALSE(worker.Started());
    worker.Join();  // a second wait returns at once
  }

  // The destructor waits as Join does.
  std::atomic<bool> ended{false};
  {
    plat::WorkerThread worker;
    ASSERT_TRUE(worker.Start([&ended] {
      plat::SleepMs(50);
      ended = true;
    }));
  }
  EXPECT_TRUE(ended);
  EXPECT_FALSE(plat::WorkerThread().Start(nullptr)) << "an empty body is refused";
}

}  // namespace
