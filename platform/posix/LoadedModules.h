#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/posix/ProcessMaps.h"

namespace plat::posix {

// One loaded ELF file: where its first mapping starts and its last one ends.
struct LoadedModule {
  std::uint64_t base = 0;
  std::uint64_t end = 0;
  char path[4096] = {};
  std::size_t pathLength = 0;

  std::string_view Path() const { return {path, pathLength}; }
};

// The ELF files mapped into the process, in address order; the later mappings of a file
// extend its module. Allocates nothing.
class LoadedModuleReader {
 public:
  bool Next(LoadedModule& module);

 private:
  MapsReader maps_;
  // A mapping read ahead: the start of the next module.
  Mapping mapping_;
  bool startRead_ = false;
};

// The module that holds the address; false when none does.
bool FindModuleOf(std::uint64_t address, LoadedModule& module);

}  // namespace plat::posix
