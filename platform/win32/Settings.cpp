#include "platform/Settings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/Files.h"
#include "platform/common/ProfileText.h"
#include "platform/win32/WindowsApi.h"

// The private-profile functions of the system. The file name is resolved first: the system
// looks for a name without a directory in the Windows directory, the program means its own.

namespace plat {

namespace {

using namespace profile_text;

// No settings file comes near this; a larger one is not read.
constexpr ULONGLONG kMaxSettingsFileBytes = 1024 * 1024;

// Success when the file may be handed to the system: missing (it is created on a write) or
// a file of at most the size above. A directory or a larger file gives an error code.
DWORD SettingsFileRefusal(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return ERROR_SUCCESS;
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return ERROR_ACCESS_DENIED;
  const ULONGLONG size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return size > kMaxSettingsFileBytes ? ERROR_FILE_TOO_LARGE : ERROR_SUCCESS;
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
  const std::string path = ResolvePath(fileName);
  if (SettingsFileRefusal(path) != ERROR_SUCCESS) return false;
  value.resize(std::max<std::uint32_t>(capacity, kMissing.size() + 1));
  const DWORD copied = ::GetPrivateProfileStringA(section, key, kMissing.data(), value.data(),
                                                  static_cast<DWORD>(value.size()),
                                                  path.c_str());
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
  return profile_text::ParseProfileInt(value);
}

bool WriteProfileString(const char* section, const char* key, const char* value,
                        const char* fileName) {
  if (section == nullptr || fileName == nullptr || !IsWritableSection(section) ||
      (key != nullptr && !IsWritableKey(key)) || (value != nullptr && BreaksLine(value))) {
    return win32::Fail(ERROR_INVALID_PARAMETER);
  }
  const std::string path = ResolvePath(fileName);
  // A file that is not read is not replaced either.
  if (const DWORD refusal = SettingsFileRefusal(path); refusal != ERROR_SUCCESS) {
    return win32::Fail(refusal);
  }
  return ::WritePrivateProfileStringA(section, key, value, path.c_str()) != FALSE;
}

}  // namespace plat
