#include "platform/Settings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/Files.h"
#include "platform/win32/WindowsApi.h"

// The private-profile functions of the system. The file name is resolved first: the system
// looks for a name without a directory in the Windows directory, the program means its own.

namespace plat {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsGbkLead(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x81 && byte <= 0xFE;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The position of the first byte c that is not the second byte of a Chinese character.
std::size_t FindGbk(std::string_view text, char c) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == c) return i;
    if (IsGbkLead(text[i])) ++i;
  }
  return std::string_view::npos;
}

// A name or value that would change the file's structure when written as it is.
bool BreaksLine(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

bool IsWritableSection(std::string_view section) {
  return !Trim(section).empty() && !BreaksLine(section) &&
         FindGbk(section, ']') == std::string_view::npos;
}

bool IsWritableKey(std::string_view key) {
  const std::string_view trimmed = Trim(key);
  return !trimmed.empty() && trimmed.front() != '[' && !BreaksLine(key) &&
         key.find('=') == std::string_view::npos;
}

// What the system hands back for a missing file, section or key: no value can be a line end.
// (Its last error does not tell a missing key apart everywhere: Wine leaves it unset.)
constexpr std::string_view kMissing = "\n";

// The value of the key as the system reads it into `capacity` bytes; false when the file,
// the section or the key is missing.
bool ReadValue(const char* section, const char* key, const char* fileName,
               std::uint32_t capacity, std::string& value) {
  value.clear();
  if (section == nullptr || key == nullptr || fileName == nullptr) return false;
  value.resize(std::max<std::uint32_t>(capacity, kMissing.size() + 1));
  const DWORD copied = ::GetPrivateProfileStringA(section, key, kMissing.data(), value.data(),
                                                  static_cast<DWORD>(value.size()),
                                                  ResolvePath(fileName).c_str());
  value.resize(copied);
  if (value == kMissing) {
    value.clear();
    return false;
  }
  return true;
}

}  // namespace

std::uint32_t ReadProfileString(const char* section, const char* key, const char* defaultValue,
                                char* buffer, std::uint32_t bufferSize, const char* fileName) {
  std::string value;
  const bool found = ReadValue(section, key, fileName, bufferSize, value);
  if (!found) ::SetLastError(ERROR_FILE_NOT_FOUND);
  if (buffer == nullptr || bufferSize == 0) return 0;
  const std::string_view text =
      found ? std::string_view(value) : std::string_view(defaultValue != nullptr ? defaultValue : "");
  const std::size_t length = std::min<std::size_t>(text.size(), bufferSize - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return static_cast<std::uint32_t>(length);
}

int ReadProfileInt(const char* section, const char* key, int defaultValue,
                   const char* fileName) {
  std::string value;
  if (!ReadValue(section, key, fileName, 4096, value) || value.empty()) return defaultValue;
  std::string_view text(value);
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  unsigned base = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // Unsigned arithmetic: an overlong number wraps instead of overflowing.
  std::uint32_t number = 0;
  for (const char c : text) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && LowerAscii(c) >= 'a' && LowerAscii(c) <= 'f') {
      digit = static_cast<unsigned>(LowerAscii(c) - 'a' + 10);
    } else {
      break;
    }
    number = number * base + digit;
  }
  return static_cast<int>(negative ? 0u - number : number);
}

bool WriteProfileString(const char* section, const char* key, const char* value,
                        const char* fileName) {
  if (section == nullptr || fileName == nullptr || !IsWritableSection(section) ||
      (key != nullptr && !IsWritableKey(key)) || (value != nullptr && BreaksLine(value))) {
    return win32::Fail(ERROR_INVALID_PARAMETER);
  }
  return ::WritePrivateProfileStringA(section, key, value, ResolvePath(fileName).c_str()) != FALSE;
}

}  // namespace plat
