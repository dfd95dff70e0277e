/*
 * Reads the memory map line by line through a fixed buffer and copies memory by way of the kernel.
 * MapsReader::Next pulls lines from ReadLine and skips those that Parse rejects. The path of a
 * mapping points into the reader's buffer, which the next call may shift or refill. A map that
 * cannot be opened looks like an empty one: Next returns false at once.
 */
#include "platform/posix/ProcessMaps.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace plat::posix {
namespace {

// Takes lower-case hex digits off the front and leaves the rest: "7f10-7f20" yields 0x7f10 and
// leaves "-7f20". Without a single digit it fails.
bool ParseHex(std::string_view& text, std::uint64_t& value) {
  value = 0;
  std::size_t used = 0;
  for (; used < text.size(); ++used) {
    const char c = text[used];
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      break;
    }
    value = value * 16 + static_cast<std::uint64_t>(digit);
  }
  text.remove_prefix(used);
  return used > 0;
}

std::string_view NextField(std::string_view& text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  const std::size_t end = std::min(text.find(' '), text.size());
  const std::string_view field = text.substr(0, end);
  text.remove_prefix(end);
  return field;
}

// "start-end perms offset device inode   path"
bool Parse(std::string_view line, Mapping& mapping) {
  if (!ParseHex(line, mapping.start) || line.empty() || line.front() != '-') return false;
  line.remove_prefix(1);
  if (!ParseHex(line, mapping.end)) return false;
  const std::string_view permissions = NextField(line);
  std::string_view offset = NextField(line);
  if (permissions.empty() || !ParseHex(offset, mapping.offset)) return false;
  mapping.readable = permissions.front() == 'r';
  NextField(line);  // device
  NextField(line);  // inode
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  // Takes the whole rest of the line, not one field, because a path may contain spaces.
  mapping.path = line;
  return true;
}

}  // namespace

MapsReader::MapsReader() : descriptor_(open("/proc/self/maps", O_RDONLY | O_CLOEXEC)) {}

MapsReader::~MapsReader() {
  if (descriptor_ >= 0) close(descriptor_);
}

bool MapsReader::Next(Mapping& mapping) {
  std::string_view line;
  while (ReadLine(line)) {
    if (Parse(line, mapping)) return true;
  }
  return false;
}

bool MapsReader::ReadLine(std::string_view& line) {
  for (;;) {
    const char* newline =
        static_cast<const char*>(std::memchr(buffer_ + begin_, '\n', end_ - begin_));
    if (newline != nullptr) {
      line = std::string_view(buffer_ + begin_,
                              static_cast<std::size_t>(newline - buffer_) - begin_);
      begin_ = static_cast<std::size_t>(newline - buffer_) + 1;
      return true;
    }
    // Moves the unfinished line to the front to make room: if it begins at 8150 of 8192 bytes, 42
    // bytes move and 8150 become free for the next read.
    std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    // A line longer than the buffer is cut; paths never come near that.
    if (end_ == sizeof buffer_ || descriptor_ < 0 || atEnd_) {
      if (end_ == 0) return false;
      // Text without a final newline still counts as a line. With begin_ at end_, the next call
      // starts from an empty buffer.
      line = std::string_view(buffer_, end_);
      begin_ = end_;
      return true;
    }
    const ssize_t count = read(descriptor_, buffer_ + end_, sizeof buffer_ - end_);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      atEnd_ = true;
    } else {
      end_ += static_cast<std::size_t>(count);
    }
  }
}

bool FindReadableMapping(std::uint64_t address, std::uint64_t& start, std::uint64_t& end) {
  MapsReader maps;
  Mapping mapping;
  while (maps.Next(mapping)) {
    if (address >= mapping.start && address < mapping.end) {
      // Mappings do not overlap, so the first one that holds the address settles the answer.
      if (!mapping.readable) return false;
      start = mapping.start;
      end = mapping.end;
      return true;
    }
  }
  return false;
}

bool ReadOwnMemory(std::uint64_t address, void* target, std::size_t size) {
  iovec local{target, size};
  iovec remote{reinterpret_cast<void*>(address), size};
  // The kernel reports a bad address as an error instead of raising a signal. A short count is
  // false too, and target may then be partly filled.
  return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

}  // namespace plat::posix
