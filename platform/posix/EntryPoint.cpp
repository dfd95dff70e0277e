#include "platform/EntryPoint.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Modules.h"
#include "platform/Processes.h"
#include "platform/Window.h"

// The process starts here and enters the program the way Windows would: with the command
// line that follows the program's name, quoted so that it splits back into the same words.
int main(int argc, char** argv) {
  // Joined behind a stand-in program name, whose own quoting rules differ, then cut off.
  std::vector<std::string> words{"program"};
  for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
  std::string commandLine = plat::JoinCommandLine(words);
  commandLine.erase(0, std::min(commandLine.size(), words.front().size() + 1));
  return GameMain(plat::ExecutableInstance(), nullptr, commandLine.data(), plat::show::Normal);
}
