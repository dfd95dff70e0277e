// Stand-in for the keyword filter library: masks a small built-in list of forbidden words.
//
// Texts are GBK: a byte 0x81..0xFE starts a two-byte character whose second byte may lie
// in the ASCII range. Matching therefore walks whole characters, so that a word never
// starts or ends inside a character, and folds case only in single-byte characters.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>

#include "interfaces/KeywordFilter.h"
#include "interfaces/ModuleExport.h"

namespace {

// Longest first, so that of two words starting at the same place the longer one is masked.
constexpr std::array<std::string_view, 6> kForbiddenWords = {
    "外挂程序", "外挂", "私服", "代练", "fuck", "shit",
};

bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// The length of the character at the start of the text: 2 for a complete two-byte
// character, otherwise 1.
std::size_t CharacterLength(std::string_view text) {
  return text.size() >= 2 && IsLeadByte(static_cast<unsigned char>(text[0])) ? 2 : 1;
}

char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The length of the word when the text starts with it, else 0.
std::size_t MatchAt(std::string_view text, std::string_view word) {
  std::size_t position = 0;
  while (!word.empty()) {
    const std::string_view rest = text.substr(position);
    if (rest.empty()) return 0;
    const std::size_t length = CharacterLength(rest);
    if (CharacterLength(word) != length) return 0;
    if (length == 1) {
      if (FoldCase(rest[0]) != FoldCase(word[0])) return 0;
    } else if (rest.substr(0, 2) != word.substr(0, 2)) {
      return 0;
    }
    position += length;
    word.remove_prefix(length);
  }
  return position;
}

class CKeywordFilter final : public IKeywordFilter {
 public:
  void Release() override { delete this; }

  int Filter(char* text) override {
    if (text == nullptr) return 0;
    const std::string_view whole(text);
    int masked = 0;
    std::size_t position = 0;
    while (position < whole.size()) {
      const std::string_view rest = whole.substr(position);
      std::size_t matched = 0;
      for (const std::string_view word : kForbiddenWords) {
        matched = MatchAt(rest, word);
        if (matched != 0) break;
      }
      if (matched == 0) {
        position += CharacterLength(rest);
        continue;
      }
      std::fill_n(text + position, matched, '*');
      position += matched;
      ++masked;
    }
    return masked;
  }
};

}  // namespace

MODULE_EXPORT int CreateKeywordFilter(IKeywordFilter** filter) {
  if (filter == nullptr) return 0;
  *filter = new CKeywordFilter();
  return 1;
}

static_assert(std::is_same_v<decltype(&CreateKeywordFilter), CreateKeywordFilterFn>);
