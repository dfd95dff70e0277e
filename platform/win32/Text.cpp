#include "platform/Text.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/common/TextBytes.h"
#include "platform/common/Utf8.h"
#include "platform/win32/WindowsApi.h"

// GBK is code page 936. The system's own conversions do the work; the rules for bytes that
// are not valid text are the program's (the same on every system), so the input is split
// into characters here and only the invalid ones are replaced.

namespace plat {

namespace {

constexpr UINT kGbkCodePage = 936;
constexpr std::string_view kUtf8Replacement = "\xEF\xBF\xBD";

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
    const std::size_t length = detail::IsGbkLead(run[at]) ? 2 : 1;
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

// Appends one run of well-formed UTF-8; a character that GBK lacks becomes one '?'.
void AppendUtf8Run(std::string_view run, std::string& output) {
  if (run.empty()) return;
  if (FromWide(kGbkCodePage, ToWide(CP_UTF8, 0, run), output)) return;
  for (std::size_t at = 0; at < run.size();) {
    const std::size_t length = detail::Utf8CharacterLength(run.substr(at));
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
    } else if (detail::IsGbkLead(gbk[at]) && at + 1 < gbk.size() &&
               detail::IsGbkTrail(gbk[at + 1])) {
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
    const std::size_t length = detail::Utf8CharacterLength(utf8.substr(at));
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
