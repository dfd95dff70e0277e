/*
 * Reports on one line whether this process got its count, then stays alive until the stop file
 * exists.
 */
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "shell/InstanceSemaphore.h"

// Usage: instance_semaphore_probe <stop file>
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::printf("%s\n", CInstanceSemaphore::Instance().IsAcquired() ? "acquired" : "refused");
  // The parent reads the answer while this process is still waiting, so it must not stay in the
  // buffer.
  std::fflush(stdout);
  while (!std::filesystem::exists(argv[1])) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}
