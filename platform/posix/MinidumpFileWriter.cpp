/*
 * Appends data to a descriptor while offset_ counts the bytes, which makes the count before each
 * write the RVA of what follows. The count starts at 0, so the descriptor must stand at the start
 * of the file. PutAt goes back to an earlier RVA without moving the append position. Failure is
 * sticky: once ok_ is false it stays so.
 */
#include "platform/posix/MinidumpFileWriter.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

#include "platform/posix/CrashFile.h"

namespace plat::posix {
namespace {

// Hands the UTF-16 units of the text to emit one by one, so no buffer for the whole text is
// needed. The bytes E4 BD A0 give the single unit 0x4F60.
template <typename Emit>
void ForEachUtf16Unit(std::string_view text, Emit emit) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80    ? 1
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC0 ? 2
                                              : 0;
    char32_t code = 0;
    bool valid = length > 0 && at + length <= text.size();
    if (valid) {
      // The shift leaves just the payload bits of the lead byte: 0x1F for two bytes, 0x0F for
      // three, 0x07 for four.
      code = length == 1 ? lead : lead & (0x7F >> length);
      for (std::size_t i = 1; i < length && valid; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        valid = (next & 0xC0) == 0x80;
        code = (code << 6) | (next & 0x3F);
      }
    }
    if (!valid) {
      // Moves on by one byte only, so a valid sequence right after a bad byte is still decoded.
      emit(static_cast<char16_t>(lead));
      ++at;
      continue;
    }
    if (code >= 0x10000) {
      // Beyond 16 bits a surrogate pair is needed: U+1F600 leaves 0xF600 and becomes D83D DE00.
      code -= 0x10000;
      emit(static_cast<char16_t>(0xD800 + (code >> 10)));
      emit(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      emit(static_cast<char16_t>(code));
    }
    at += length;
  }
}

}  // namespace

std::uint32_t MinidumpFileWriter::Put(const void* data, std::size_t size) {
  const std::uint32_t rva = offset_;
  ok_ = ok_ && WriteAll(descriptor_, data, size);
  // Advances even after a failure; the RVAs are then meaningless, and Succeeded tells so.
  offset_ += static_cast<std::uint32_t>(size);
  return rva;
}

void MinidumpFileWriter::PutZeros(std::size_t size) {
  static constexpr char kZeros[256] = {};
  while (size > 0) {
    const std::size_t part = std::min(size, sizeof kZeros);
    Put(kZeros, part);
    size -= part;
  }
}

std::uint32_t MinidumpFileWriter::PutMemory(std::uint64_t address, std::size_t size) {
  constexpr std::uint64_t kPage = 4096;
  const std::uint32_t rva = offset_;
  while (size > 0) {
    // Each part ends at a page boundary, so an unreadable page costs only its own bytes: from
    // 0x1FF0 the first part is 16 bytes.
    const std::size_t part =
        std::min<std::size_t>(size, static_cast<std::size_t>(kPage - address % kPage));
    ssize_t written = 0;
    do {
      // The raw call: a sanitized build's write() checks the bytes it sends, and a stack
      // copied whole holds the guard bytes between its variables.
      written = syscall(SYS_write, descriptor_, reinterpret_cast<const void*>(address), part);
    } while (written < 0 && errno == EINTR);
    if (written == static_cast<ssize_t>(part)) {
      offset_ += static_cast<std::uint32_t>(part);
    } else if (written < 0 && errno == EFAULT) {
      PutZeros(part);
    } else {
      ok_ = false;
      return rva;
    }
    address += part;
    size -= part;
  }
  return rva;
}

std::uint32_t MinidumpFileWriter::PutString(std::string_view text) {
  Align(4);
  std::uint32_t units = 0;
  // A first pass counts the units because the length goes before the text. It leaves out the
  // terminator: "AB" stores 4, then 6 bytes.
  ForEachUtf16Unit(text, [&](char16_t) { ++units; });
  const std::uint32_t rva = PutRecord(static_cast<std::uint32_t>(units * 2));
  char16_t buffer[256];
  std::size_t used = 0;
  ForEachUtf16Unit(text, [&](char16_t unit) {
    buffer[used++] = unit;
    if (used == std::size(buffer)) {
      Put(buffer, sizeof buffer);
      used = 0;
    }
  });
  // A full buffer is flushed at once, so there is room for the terminator here.
  buffer[used++] = u'\0';
  Put(buffer, used * sizeof(char16_t));
  return rva;
}

void MinidumpFileWriter::PutAt(std::uint32_t rva, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (ok_ && size > 0) {
    const ssize_t written = pwrite(descriptor_, bytes, size, rva);
    if (written < 0 && errno == EINTR) continue;
    ok_ = written > 0;
    if (!ok_) break;
    bytes += written;
    size -= static_cast<std::size_t>(written);
    rva += static_cast<std::uint32_t>(written);
  }
}

}  // namespace plat::posix
