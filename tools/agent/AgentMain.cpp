// agentRepStr.exe: the monitoring agent's stand-in. It records the command line it was
// started with as one line of "AgentCommandLines.txt" in the current directory.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Processes.h"

namespace {

constexpr const char* kRecordFile = "AgentCommandLines.txt";

void PrintUsage() {
  std::printf(
      "Usage: agentRepStr.exe <alarm code> <message>\n"
      "Stands in for the monitoring agent: appends its command line, with the words quoted as\n"
      "the Windows runtime splits them, as one line to %s in the current directory.\n"
      "  --help  show this text\n",
      kRecordFile);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    PrintUsage();
    return 0;
  }
  const std::vector<std::string> words(argv, argv + argc);
  plat::AppendOnlyFile record;
  if (!record.Open(kRecordFile) || !record.Write(plat::JoinCommandLine(words) + "\n")) {
    std::fprintf(stderr, "agentRepStr.exe: cannot write %s\n", kRecordFile);
    return 1;
  }
  return 0;
}
