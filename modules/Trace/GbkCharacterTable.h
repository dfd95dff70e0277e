#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

// GBK to UTF-8 for trace lines at the cost of a table look-up per character: ASCII is copied
// as it is, and every other character is converted by plat::GbkToUtf8 the first time it is
// met and read from the table after that. The result is exactly plat::GbkToUtf8's, invalid
// bytes included, on every system, because each entry is that function's own answer; and the
// start costs nothing, as only the characters a program really traces are ever looked up.
// Safe to use from any number of threads at once.
class GbkCharacterTable {
 public:
  // Appends the UTF-8 form of `gbk` to `utf8`.
  void AppendUtf8(std::string_view gbk, std::string& utf8);

 private:
  // An entry: its UTF-8 bytes (at most 3) in the low bytes, their count at kLengthShift, and
  // kPairStep when the GBK bytes are a pair that converts as one. 0: not learnt yet.
  using Entry = std::uint32_t;
  static constexpr int kLengthShift = 24;
  static constexpr Entry kPairStep = Entry{1} << 28;
  // A character whose UTF-8 form does not fit an entry; the text is then converted whole.
  static constexpr Entry kDoesNotFit = Entry{1} << 29;
  static constexpr std::size_t kPairs = 128 * 256;

  // The entry of the byte at `at` (0x80 or above) with what follows it, learnt when unknown.
  Entry Look(std::string_view gbk, std::size_t at);
  static Entry Learn(std::string_view gbk, std::size_t at);
  // The entry of one character's UTF-8 form, or kDoesNotFit.
  static Entry Packed(std::string_view utf8);

  // One entry per first byte 0x80..0xFF and following byte, then one per such byte that
  // ends the text. Entries are written once, and any thread that learns one learns the same.
  std::array<std::atomic<Entry>, kPairs + 128> m_entries{};
};
