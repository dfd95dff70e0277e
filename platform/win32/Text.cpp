#include "platform/Text.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/win32/WindowsApi.h"

// GBK is code page 936. The system's own conversions do the work; the rules for bytes that
// are not valid text are the program's (the same on every system), so the input is split
// into characters here and only the invalid ones are replaced.

namespace plat {

namespace {

constexpr UINT kGbkCodePage = 936;
constexpr std::string_view kUtf8Replacement = "\xEF\xBF\xBD";

bool IsLead(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
bool IsTrail(unsigned char byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

std::wstring ToWide(UINT codePage, DWORD flags, std::string_view text) {
  if (text.empty()) return {};
  const int size = ::MultiByteToWideChar(codePage, flags, text.data(),
                                         static_cast<int>(text.size()), nullptr, 0);
  if (size <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), wide.data(),
                        size);
  return wide;
}

// Narrow text in the code page; false when some character has no form there.
bool FromWide(UINT codePage, std::wstring_view wide, std::string& output) {
  if (wide.empty()) return true;
  BOOL usedDefault = FALSE;
  BOOL* const usedDefaultFlag = codePage == CP_UTF8 ? nullptr : &usedDefault;
  const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int size = ::WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, usedDefaultFlag);
  if (size <= 0) return false;
  const std::size_t start = output.size();
  output.resize(start + static_cast<std::size_t>(size));
  ::WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()),
                        output.data() + start, size, nullptr, usedDefaultFlag);
  if (usedDefault) {
    output.resize(start);
    return false;
  }
  return true;
}

// Appends one run of GBK characters whose shape is valid; a character that the code page
// does not know becomes the replacement character.
void AppendGbkRun(std::string_view run, std::string& output) {
  if (run.empty()) return;
  const std::wstring wide = ToWide(kGbkCodePage, MB_ERR_INVALID_CHARS, run);
  if (!wide.empty() && FromWide(CP_UTF8, wide, output)) return;
  for (std::size_t at = 0; at < run.size();) {
    const std::size_t length = IsLead(static_cast<unsigned char>(run[at])) ? 2 : 1;
    const std::wstring one = ToWide(kGbkCodePage, MB_ERR_INVALID_CHARS, run.substr(at, length));
    if (one.empty() || !FromWide(CP_UTF8, one, output)) {
      output += kUtf8Replacement;
      // Of an unknown pair only the lead byte is dropped, so that the next character survives.
      at += 1;
    } else {
      at += length;
    }
  }
}

// The length of the well-formed UTF-8 character at the start, 0 when it is not one.
std::size_t Utf8CharacterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
  }
  const auto second = static_cast<unsigned char>(text[1]);
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) {
    return 0;
  }
  return length;
}

// Appends one run of well-formed UTF-8; a character that GBK lacks becomes one '?'.
void AppendUtf8Run(std::string_view run, std::string& output) {
  if (run.empty()) return;
  if (FromWide(kGbkCodePage, ToWide(CP_UTF8, 0, run), output)) return;
  for (std::size_t at = 0; at < run.size();) {
    const std::size_t length = Utf8CharacterLength(run.substr(at));
    if (!FromWide(kGbkCodePage, ToWide(CP_UTF8, 0, run.substr(at, length)), output)) {
      output += '?';
    }
    at += length;
  }
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  std::string output;
  output.reserve(gbk.size() * 3 / 2);
  std::size_t runStart = 0;
  std::size_t at = 0;
  while (at < gbk.size()) {
    const auto byte = static_cast<unsigned char>(gbk[at]);
    if (byte < 0x80) {
      ++at;
    } else if (IsLead(byte) && at + 1 < gbk.size() &&
               IsTrail(static_cast<unsigned char>(gbk[at + 1]))) {
      at += 2;
    } else {
      AppendGbkRun(gbk.substr(runStart, at - runStart), output);
      output += kUtf8Replacement;
      runStart = ++at;
    }
  }
  AppendGbkRun(gbk.substr(runStart), output);
  return output;
}

std::string Utf8ToGbk(std::string_view utf8) {
  std::string output;
  output.reserve(utf8.size());
  std::size_t runStart = 0;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::size_t length = Utf8CharacterLength(utf8.substr(at));
    if (length > 0) {
      at += length;
    } else {
      AppendUtf8Run(utf8.substr(runStart, at - runStart), output);
      output += '?';
      runStart = ++at;
    }
  }
  AppendUtf8Run(utf8.substr(runStart), output);
  return output;
}

}  // namespace plat
