#include "platform/EntryPoint.h"

#include <malloc.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Modules.h"
#include "platform/Processes.h"
#include "platform/Window.h"

namespace {

constexpr int kHeapBlockLimit = 32 << 20;

}  // namespace

// The process starts here and enters the program the way Windows would: with the command
// line that follows the program's name, quoted so that it splits back into the same words.
int main(int argc, char** argv) {
  // Large blocks (pictures, canvases) come from the heap and what is freed stays there for
  // the next one: every fresh page costs a fault, and start-up makes and drops several
  // pictures the size of the window.
  mallopt(M_MMAP_THRESHOLD, kHeapBlockLimit);
  mallopt(M_TRIM_THRESHOLD, 2 * kHeapBlockLimit);
  // Joined behind a stand-in program name, whose own quoting rules differ, then cut off.
  std::vector<std::string> words{"program"};
  for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
  std::string commandLine = plat::JoinCommandLine(words);
  commandLine.erase(0, std::min(commandLine.size(), words.front().size() + 1));
  return GameMain(plat::ExecutableInstance(), nullptr, commandLine.data(), plat::show::Normal);
}
