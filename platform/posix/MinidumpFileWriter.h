#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plat::posix {

// Appends the parts of a minidump to an open file one after the other and tells where each
// one went (its RVA). Allocates nothing; a failed write makes Succeeded false and the rest
// is skipped.
class MinidumpFileWriter {
 public:
  explicit MinidumpFileWriter(int descriptor) : descriptor_(descriptor) {}

  bool Succeeded() const { return ok_; }

  std::uint32_t Put(const void* data, std::size_t size);

  template <typename Record>
  std::uint32_t PutRecord(const Record& record) {
    return Put(&record, sizeof record);
  }

  void PutZeros(std::size_t size);
  void Align(std::uint32_t alignment) { PutZeros((alignment - offset_ % alignment) % alignment); }

  // Copies memory of this process into the dump; pages that cannot be read become zeros.
  std::uint32_t PutMemory(std::uint64_t address, std::size_t size);

  // A MINIDUMP_STRING: its length in bytes, then the text in UTF-16 and a terminator. The
  // text comes as UTF-8; a byte that is not part of valid UTF-8 stands for itself.
  std::uint32_t PutString(std::string_view text);

  // Writes a record again at its place.
  void PutAt(std::uint32_t rva, const void* data, std::size_t size);

 private:
  int descriptor_;
  std::uint32_t offset_ = 0;
  bool ok_ = true;
};

}  // namespace plat::posix
