// The program the process tests start. Its first argument says what to do:
//   args                      print every argument, the program's name first, as [word]
//   report NAME...            print the working directory and the variables, then a line
//                             on standard error
//   sleep MS | exit CODE      sleep, or end with the code
//   semaphore NAME take-release | hold
//                             take a count of the instance semaphore (exit 1 when none is
//                             free) and give it back, or keep it until killed
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "platform/NamedSemaphore.h"

namespace {

int Semaphore(const std::string& name, const std::string& mode) {
  plat::NamedSemaphore semaphore(name, 4, 4);
  if (!semaphore.IsOpen()) return 3;
  if (!semaphore.TryAcquire()) return 1;
  if (mode == "take-release") return semaphore.Release(1) ? 0 : 2;
  std::cout << "held" << std::endl;
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "args") {
    for (int i = 0; i < argc; ++i) std::cout << '[' << argv[i] << "]\n";
    return 0;
  }
  if (command == "report") {
    std::cout << "cwd=" << std::filesystem::current_path().string() << '\n';
    for (int i = 2; i < argc; ++i) {
      const char* value = std::getenv(argv[i]);
      std::cout << argv[i] << (value != nullptr ? "=" + std::string(value) : " unset") << '\n';
    }
    std::cout << std::flush;
    std::cerr << "to standard error" << std::endl;
    return 0;
  }
  if (command == "sleep" && argc > 2) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
    return 0;
  }
  if (command == "exit" && argc > 2) return std::atoi(argv[2]);
  if (command == "semaphore" && argc > 3) return Semaphore(argv[2], argv[3]);
  std::cerr << "unknown command" << std::endl;
  return 99;
}
