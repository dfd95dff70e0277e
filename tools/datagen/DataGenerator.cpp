// velmora-datagen: writes the sample Data/ tree that the configuration tables read.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "tools/datagen/Families.h"

namespace {

void PrintUsage() {
  std::printf(
      "Usage: velmora-datagen [--scale N] <install directory>\n"
      "Writes the sample configuration tables (Data/...) below the install directory.\n"
      "  --scale N  multiply the repeatable rows by N (default 1), for benchmarks\n"
      "  --help     show this text\n");
}

}  // namespace

int main(int argc, char** argv) {
  datagen::GeneratorContext context;
  std::string directory;
  // Arguments are handled left to right, so a bad option ends the run before a later --help is
  // seen.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      PrintUsage();
      return 0;
    }
    // With nothing after it, --scale fails this test and is reported below as an unknown option.
    if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
      // atoi gives 0 for text that does not begin with a number, so "abc" is refused by the same
      // check as 0 or -3.
      context.scale = std::atoi(argv[++i]);
      if (context.scale < 1) {
        std::fprintf(stderr, "velmora-datagen: --scale needs a whole number of 1 or more\n");
        return 2;
      }
    } else if (argv[i][0] == '-') {
      std::fprintf(stderr, "velmora-datagen: unknown option %s\n", argv[i]);
      PrintUsage();
      return 2;
    } else {
      // A later directory replaces an earlier one; only the last is written to.
      directory = argv[i];
    }
  }
  if (directory.empty()) {
    PrintUsage();
    return 2;
  }
  // Resolved against the current directory, so the closing message shows the full path.
  context.installDirectory = std::filesystem::absolute(directory);
  using Writer = void (*)(const datagen::GeneratorContext&);
  // The loop below runs the writers in this order and prints each name; a new family must be
  // listed here to be written.
  const std::pair<const char*, Writer> families[] = {
      {"items", &datagen::WriteItemTables},
      {"map information", &datagen::WriteMapInfoTable},
      {"characters", &datagen::WriteCharacterTables},
      {"mounts and mount stones", &datagen::WriteMountTables},
      {"pets", &datagen::WritePetTables},
      {"guardians", &datagen::WriteGuardianTables},
      {"sales, equipment and other tables", &datagen::WriteSaleEquipmentAndOtherTables},
  };
  // An exception from one writer skips the families after it, and nothing here removes files
  // already written. Status 1 sets this apart from the 2 of a usage error.
  try {
    for (const auto& [name, write] : families) {
      std::printf("velmora-datagen: writing %s (scale %d)\n", name, context.scale);
      write(context);
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "velmora-datagen: %s\n", failure.what());
    return 1;
  }
  std::printf("velmora-datagen: sample data written to %s\n",
              (context.installDirectory / "Data").string().c_str());
  return 0;
}
