#include "modules/Trace/GbkCharacterTable.h"

#include <cstddef>

#include "platform/Text.h"

void GbkCharacterTable::AppendUtf8(std::string_view gbk, std::string& utf8) {
  const std::size_t start = utf8.size();
  // Room for the longest form, written through a pointer and cut to size after: a byte
  // becomes at most 3 bytes (a lone byte becomes U+FFFD).
  utf8.resize(start + 3 * gbk.size());
  char* out = utf8.data() + start;
  for (std::size_t at = 0; at < gbk.size();) {
    if (static_cast<unsigned char>(gbk[at]) < 0x80) {
      *out++ = gbk[at++];
      continue;
    }
    const Entry entry = Look(gbk, at);
    if ((entry & kDoesNotFit) != 0) {
      utf8.resize(start);
      utf8 += plat::GbkToUtf8(gbk);
      return;
    }
    const unsigned length = (entry >> kLengthShift) & 0xF;
    for (unsigned i = 0; i < length; ++i) *out++ = static_cast<char>(entry >> (8 * i));
    at += (entry & kPairStep) != 0 ? 2 : 1;
  }
  utf8.resize(static_cast<std::size_t>(out - utf8.data()));
}

GbkCharacterTable::Entry GbkCharacterTable::Look(std::string_view gbk, std::size_t at) {
  const std::size_t first = static_cast<unsigned char>(gbk[at]) - 0x80;
  const std::size_t index = at + 1 < gbk.size()
                                ? first * 256 + static_cast<unsigned char>(gbk[at + 1])
                                : kPairs + first;
  std::atomic<Entry>& slot = m_entries[index];
  Entry entry = slot.load(std::memory_order_relaxed);
  if (entry == 0) {
    entry = Learn(gbk, at);
    slot.store(entry, std::memory_order_relaxed);
  }
  return entry;
}

GbkCharacterTable::Entry GbkCharacterTable::Learn(std::string_view gbk, std::size_t at) {
  // The converter reads a character at a time: two bytes that it takes as one character give
  // something else than the two bytes taken apart; otherwise it goes on after the first.
  const std::string single = plat::GbkToUtf8(gbk.substr(at, 1));
  if (at + 1 < gbk.size()) {
    const std::string pair = plat::GbkToUtf8(gbk.substr(at, 2));
    if (pair != single + plat::GbkToUtf8(gbk.substr(at + 1, 1))) {
      return Packed(pair) | kPairStep;
    }
  }
  return Packed(single);
}

GbkCharacterTable::Entry GbkCharacterTable::Packed(std::string_view utf8) {
  if (utf8.empty() || utf8.size() > 3) return kDoesNotFit;
  Entry entry = static_cast<Entry>(utf8.size()) << kLengthShift;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    entry |= Entry{static_cast<unsigned char>(utf8[i])} << (8 * i);
  }
  return entry;
}
