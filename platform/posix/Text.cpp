#include "platform/Text.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>

#include "platform/common/Utf8.h"

namespace plat {

namespace {

// One conversion direction. iconv descriptors keep state and must not be shared between
// threads, so every thread opens its own on first use.
class Converter {
 public:
  Converter(const char* to, const char* from) : descriptor_(::iconv_open(to, from)) {}
  ~Converter() {
    if (IsOpen()) ::iconv_close(descriptor_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool IsOpen() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of the input; at a byte the source encoding rejects, replacement() says
  // how many input bytes to drop and which bytes stand for them in the output.
  template <typename Replacement>
  std::string Convert(std::string_view input, Replacement replacement) {
    std::string output;
    output.reserve(input.size() * 3 / 2);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char chunk[4096];
    ::iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
      char* out = chunk;
      std::size_t outLeft = sizeof(chunk);
      const std::size_t result = ::iconv(descriptor_, &in, &inLeft, &out, &outLeft);
      const int failure = errno;
      output.append(chunk, out);
      if (result != static_cast<std::size_t>(-1) || failure == E2BIG) continue;
      // EILSEQ (a byte the source rejects or a character the target lacks) or EINVAL (a
      // sequence cut off at the end): replace it and go on after it.
      const auto [skip, text] = replacement(std::string_view(in, inLeft));
      output.append(text);
      in += skip;
      inLeft -= skip;
      ::iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
    }
    return output;
  }

 private:
  iconv_t descriptor_;
};

struct Replacement {
  std::size_t skip;
  std::string_view text;
};

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  thread_local Converter converter("UTF-8", "GBK");
  if (!converter.IsOpen()) return std::string(gbk);
  return converter.Convert(gbk, [](std::string_view) {
    return Replacement{1, "\xEF\xBF\xBD"};
  });
}

std::string Utf8ToGbk(std::string_view utf8) {
  thread_local Converter converter("GBK", "UTF-8");
  if (!converter.IsOpen()) return std::string(utf8);
  return converter.Convert(utf8, [](std::string_view rest) {
    // A whole character that GBK lacks becomes one '?', like a single stray byte.
    const std::size_t length = detail::Utf8CharacterLength(rest);
    return Replacement{length > 0 ? length : 1, "?"};
  });
}

}  // namespace plat
