// The baseline of the start-up and memory figures: a process that starts and exits, loading
// the platform library (and with it SDL, X11 and the C++ run-time) as the game does. With
// "--hold-ms N" it stays alive N milliseconds, so that its peak resident memory can be read.
#include <cstdlib>
#include <cstring>

#include "platform/Clock.h"

int main(int argc, char** argv) {
  // One call into the platform library keeps it among the libraries loaded at start.
  const std::uint32_t hold =
      argc > 2 && std::strcmp(argv[1], "--hold-ms") == 0 ? std::strtoul(argv[2], nullptr, 10) : 0;
  plat::SleepMs(hold);
  return 0;
}
