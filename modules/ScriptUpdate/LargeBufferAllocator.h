#pragma once

#include <cstddef>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// Allocator of the column parsers' cells, a block filled at once right after it is taken
// (and kept for the files after). Filling fresh memory costs a page fault per page, and for a
// large file those faults, not the parsing, were most of the time: so a block of 2 MB or
// more is aligned to 2 MB and, on Linux, advised to be backed by huge pages, one fault per
// 2 MB. Smaller blocks are ordinary ones.
template <typename T>
class LargeBufferAllocator {
 public:
  using value_type = T;

  LargeBufferAllocator() = default;
  template <typename U>
  LargeBufferAllocator(const LargeBufferAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kHugePage) return static_cast<T*>(::operator new(bytes));
    void* block = ::operator new(bytes, std::align_val_t{kHugePage});
#if defined(__linux__)
    // Only a hint: without it (or where it is refused) the block is ordinary memory.
    ::madvise(block, bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
#endif
    return static_cast<T*>(block);
  }

  void deallocate(T* block, std::size_t count) noexcept {
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kHugePage) {
      ::operator delete(block);
    } else {
      ::operator delete(block, std::align_val_t{kHugePage});
    }
  }

  template <typename U>
  bool operator==(const LargeBufferAllocator<U>&) const noexcept {
    return true;
  }

 private:
  static constexpr std::size_t kHugePage = std::size_t{2} << 20;
};
