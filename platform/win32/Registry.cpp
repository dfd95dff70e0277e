/*
 * Wraps one registry key handle, kept as an integer in which 0 means that no key is open. Open
 * gives up the held key before it tries the next, so after a failed Open nothing is open. Results
 * are Win32 error codes, handed back as return values.
 */
#include "platform/Registry.h"

#include <cstring>

#include "platform/win32/WindowsApi.h"

namespace plat {

namespace {

HKEY AsKey(std::uintptr_t key) { return reinterpret_cast<HKEY>(key); }

}  // namespace

RegistryKey::~RegistryKey() { Close(); }

long RegistryKey::Open(std::uintptr_t root, const char* subKey, std::uint32_t access) {
  Close();
  HKEY key = nullptr;
  const LSTATUS status = ::RegOpenKeyExA(AsKey(root), subKey, 0, access, &key);
  if (status == ERROR_SUCCESS) key_ = reinterpret_cast<std::uintptr_t>(key);
  return status;
}

long RegistryKey::QueryString(const char* valueName, char* buffer, std::uint32_t bufferSize) {
  if (key_ == 0) return ERROR_INVALID_HANDLE;
  if (buffer == nullptr || bufferSize == 0) return ERROR_INVALID_PARAMETER;
  DWORD type = 0;
  DWORD size = bufferSize;
  const LSTATUS status = ::RegQueryValueExA(AsKey(key_), valueName, nullptr, &type,
                                            reinterpret_cast<BYTE*>(buffer), &size);
  if (status != ERROR_SUCCESS) return status;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
  // A stored text need not end with its terminator.
  if (size >= bufferSize && buffer[bufferSize - 1] != '\0') return ERROR_MORE_DATA;
  // The size counts a stored terminator: "abc" with its zero gives 4, and a second zero lands at
  // index 4. A full buffer already ends in zero here.
  buffer[size < bufferSize ? size : bufferSize - 1] = '\0';
  return ERROR_SUCCESS;
}

void RegistryKey::Close() {
  if (key_ != 0) ::RegCloseKey(AsKey(key_));
  key_ = 0;
}

}  // namespace plat
