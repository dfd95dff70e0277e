// velmora-datacheck: every problem of an install tree's tables at once, found by the client's
// own table code and script component. See README ("For the people who edit tables").

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Files.h"
#include "platform/Modules.h"
#include "tools/datacheck/DataCheck.h"
#include "tools/datacheck/ProblemReport.h"

namespace {

constexpr int kClientStarts = 0;
constexpr int kClientRefuses = 1;
constexpr int kUsageError = 2;

constexpr char kUsage[] =
    "Usage: velmora-datacheck [--json] [--only FILE...] <install directory>\n"
    "Loads every script table of the install tree as the client does and reports every\n"
    "problem, one line each, then a summary.\n"
    "  --json         one JSON object per problem, then a summary object\n"
    "  --only FILE... check only these files (and the tables they depend on)\n"
    "Exit status: 0 the client would start, 1 it would refuse to, 2 usage error or an\n"
    "unreadable install directory.\n";

struct Options {
  bool json = false;
  std::vector<std::string> onlyFiles;
  std::string installDirectory;
};

// The last argument is the install directory; "--only" takes the names up to it.
bool ParseOptions(int argc, char** argv, Options& options) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.empty()) return false;
  options.installDirectory = arguments.back();
  arguments.pop_back();
  bool inOnly = false;
  bool onlyGiven = false;
  for (const std::string& argument : arguments) {
    if (argument == "--json") {
      options.json = true;
      inOnly = false;
    } else if (argument == "--only") {
      inOnly = onlyGiven = true;
    } else if (inOnly && !argument.starts_with("--")) {
      options.onlyFiles.push_back(argument);
    } else {
      return false;
    }
  }
  return !options.installDirectory.starts_with("--") && (!onlyGiven || !options.onlyFiles.empty());
}

// The install tree's own ScriptUpdate.dll, as the client loads it; else the one this
// program was built with.
CreateScriptUpdateManagerWithDiagnosticsFn FindComponent() {
  for (const char* path : {"./ScriptUpdate.dll", VELMORA_BIN_DIR "/ScriptUpdate.dll"}) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(plat::ResolvePath(path), error)) continue;
    // Kept loaded until the process ends.
    const plat::ModuleHandle module = plat::LoadModule(path);
    if (module == nullptr) continue;
    if (void* create = plat::FindExport(module, "CreateScriptUpdateManagerWithDiagnostics")) {
      return reinterpret_cast<CreateScriptUpdateManagerWithDiagnosticsFn>(create);
    }
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return kClientStarts;
  }
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return kUsageError;
  }
  // The tables name their files relative to the install directory, as in the game.
  if (!plat::SetCurrentDir(options.installDirectory.c_str())) {
    std::fprintf(stderr, "velmora-datacheck: cannot enter the install directory %s\n",
                 options.installDirectory.c_str());
    return kUsageError;
  }
  const CreateScriptUpdateManagerWithDiagnosticsFn create = FindComponent();
  if (create == nullptr) {
    std::fprintf(stderr, "velmora-datacheck: cannot load ScriptUpdate.dll\n");
    return kUsageError;
  }
  DataCheckResult result;
  try {
    result = DataCheck(create).Run(options.onlyFiles);
  } catch (const DataCheck::UnknownFile& unknown) {
    std::fprintf(stderr, "velmora-datacheck: no table loads %s\n", unknown.name.c_str());
    return kUsageError;
  } catch (const DataCheck::ComponentFailed&) {
    std::fprintf(stderr, "velmora-datacheck: ScriptUpdate.dll did not create its component\n");
    return kUsageError;
  }
  for (const DataProblem& problem : result.problems) {
    std::puts((options.json ? ProblemJson(problem) : ProblemLine(problem)).c_str());
  }
  std::puts((options.json ? SummaryJson(result) : SummaryLine(result)).c_str());
  return result.clientStarts ? kClientStarts : kClientRefuses;
}
