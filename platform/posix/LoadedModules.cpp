/*
 * Groups the process's memory mappings into loaded ELF files and finds the one that holds an
 * address. Next has to read one mapping too far to see where a module ends, so it keeps that
 * mapping for the following call.
 */
#include "platform/posix/LoadedModules.h"

#include <algorithm>
#include <cstring>

namespace plat::posix {
namespace {

bool StartsElfFile(const Mapping& mapping) {
  // Only a mapping of a file's beginning can show the ELF magic; names that are not absolute paths
  // are passed over.
  if (mapping.offset != 0 || !mapping.readable || mapping.path.empty() ||
      mapping.path.front() != '/') {
    return false;
  }
  constexpr char kElfMagic[4] = {0x7f, 'E', 'L', 'F'};
  char magic[4] = {};
  return ReadOwnMemory(mapping.start, magic, sizeof magic) &&
         std::memcmp(magic, kElfMagic, sizeof magic) == 0;
}

}  // namespace

bool LoadedModuleReader::Next(LoadedModule& module) {
  if (!startRead_) {
    do {
      if (!maps_.Next(mapping_)) return false;
    } while (!StartsElfFile(mapping_));
  }
  startRead_ = false;
  module.base = mapping_.start;
  module.end = mapping_.end;
  // A longer path is cut to 4095 bytes to leave room for the terminator.
  module.pathLength = std::min(mapping_.path.size(), sizeof module.path - 1);
  std::memcpy(module.path, mapping_.path.data(), module.pathLength);
  module.path[module.pathLength] = '\0';
  while (maps_.Next(mapping_)) {
    if (StartsElfFile(mapping_)) {
      startRead_ = true;
      break;
    }
    if (mapping_.path == module.Path()) module.end = mapping_.end;
  }
  return true;
}

bool FindModuleOf(std::uint64_t address, LoadedModule& module) {
  LoadedModuleReader modules;
  while (modules.Next(module)) {
    if (address >= module.base && address < module.end) return true;
  }
  return false;
}

}  // namespace plat::posix
