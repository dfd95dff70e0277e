#include "modules/Trace/GbkCharacterTable.h"

#include <cstddef>

#include "platform/Text.h"

void GbkCharacterTable::AppendUtf8(std::string_view gbk, std::string& utf8) {
  const std::size_t start = utf8.size();
  std::size_t at = 0;
  while (at < gbk.size()) {
    std::size_t ascii = at;
    while (ascii < gbk.size() && static_cast<unsigned char>(gbk[ascii]) < 0x80) ++ascii;
    utf8.append(gbk.data() + at, ascii - at);
    at = ascii;
    if (at == gbk.size()) break;
    const Entry entry = Look(gbk, at);
    if ((entry & kDoesNotFit) != 0) {
      utf8.resize(start);
      utf8 += plat::GbkToUtf8(gbk);
      return;
    }
    const char bytes[3] = {static_cast<char>(entry), static_cast<char>(entry >> 8),
                           static_cast<char>(entry >> 16)};
    utf8.append(bytes, (entry >> kLengthShift) & 0xF);
    at += (entry & kPairStep) != 0 ? 2 : 1;
  }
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
