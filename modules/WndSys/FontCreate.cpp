/*
 * Hands out fonts from one shared cache, so requests that come down to the same style get the same
 * object. The cache owns the fonts; callers must not delete them.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

#include "interfaces/WindowSystem.h"
#include "modules/Canvas/TrueTypeFont.h"

namespace {

constexpr int kBoldWeight = 600;

}  // namespace

struct XFontCreate::State {
  // height, bold, underline, outline, cache size
  using Key = std::tuple<int, bool, bool, bool, int>;
  std::map<Key, std::unique_ptr<CTrueTypeFont>> fonts;
};

XFontCreate::XFontCreate() : m_state(std::make_unique<State>()) {}

XFontCreate::~XFontCreate() = default;

XFontCreate* XFontCreate::GetInstance() {
  static XFontCreate maker;
  return &maker;
}

ITTFont* XFontCreate::CreateFontA(const char*, int height, int weight, int, int underline,
                                  int outline, int cacheSize) {
  FontStyle style;
  // A height outside 8 to 64 becomes 12, not the nearest limit: 70 gives 12. Values are adjusted
  // before the key is built, so such requests share a font.
  style.height = height >= 8 && height <= 64 ? height : 12;
  style.bold = weight >= kBoldWeight;
  style.underline = underline != 0;
  style.outline = outline != 0;
  style.cacheSize = std::max(cacheSize, 64);
  const State::Key key{style.height, style.bold, style.underline, style.outline, style.cacheSize};
  // Inserts an empty entry for a new key, which is erased again if the font cannot be opened.
  std::unique_ptr<CTrueTypeFont>& font = m_state->fonts[key];
  if (font == nullptr) {
    auto made = std::make_unique<CTrueTypeFont>(style);
    if (!made->Open()) {
      m_state->fonts.erase(key);
      return nullptr;
    }
    font = std::move(made);
  }
  return font.get();
}
