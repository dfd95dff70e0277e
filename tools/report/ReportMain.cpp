// Report.dll: the crash reporter's stand-in, a program under the reporter's file name. It
// records the command line it was started with as one line of "ReportCommandLines.txt" in
// the current directory.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Processes.h"

namespace {

constexpr const char* kRecordFile = "ReportCommandLines.txt";

void PrintUsage() {
  std::printf(
      "Usage: Report.dll <executable name> <crash summary>\n"
      "Stands in for the crash reporter: appends its command line, with the words quoted as\n"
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
    std::fprintf(stderr, "Report.dll: cannot write %s\n", kRecordFile);
    return 1;
  }
  return 0;
}
