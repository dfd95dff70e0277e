#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The memory map of this process as /proc/self/maps tells it, read without allocating: safe
// at a fatal signal, when the faulting thread may hold the allocator's lock.
namespace plat::posix {

struct Mapping {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::uint64_t offset = 0;
  bool readable = false;
  // Valid until the next line is read; empty for anonymous memory.
  std::string_view path;
};

// The mappings one after the other, in address order.
class MapsReader {
 public:
  MapsReader();
  ~MapsReader();
  MapsReader(const MapsReader&) = delete;
  MapsReader& operator=(const MapsReader&) = delete;

  bool Next(Mapping& mapping);

 private:
  bool ReadLine(std::string_view& line);

  int descriptor_;
  char buffer_[8192];
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
};

// The readable mapping that holds the address, if any: [start, end).
bool FindReadableMapping(std::uint64_t address, std::uint64_t& start, std::uint64_t& end);

// Reads memory of this process; false instead of a fault when it is not readable.
bool ReadOwnMemory(std::uint64_t address, void* target, std::size_t size);

}  // namespace plat::posix
