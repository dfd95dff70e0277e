/*
 * Loads, finds and frees DLLs and tells where the running executable lies. LoadModule and
 * FindLoadedModule resolve a name through the same file search, so both speak of the same path.
 * The system counts loads: pair each successful LoadModule with one FreeModule.
 */
#include "platform/Modules.h"

#include <string>

#include "platform/LastError.h"
#include "platform/common/ModuleFile.h"
#include "platform/win32/WindowsApi.h"

namespace plat {

namespace {

ModuleHandle AsModule(HMODULE library) { return reinterpret_cast<ModuleHandle>(library); }
HMODULE AsLibrary(ModuleHandle module) { return reinterpret_cast<HMODULE>(module); }

}  // namespace

ModuleHandle LoadModule(const char* fileName) {
  if (fileName == nullptr || *fileName == '\0') {
    win32::Fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const auto path = detail::FindModuleFile(fileName);
  if (!path.has_value()) {
    win32::Fail(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // The libraries a module imports are found beside it first (iips.dll in its sub-folder),
  // then beside the executable.
  HMODULE library = ::LoadLibraryExA(
      path->c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  // Only this code leads to the plain load; other failures keep their own error for the caller.
  if (library == nullptr && ::GetLastError() == ERROR_INVALID_PARAMETER) {
    // Systems without the search flags.
    library = ::LoadLibraryA(path->c_str());
  }
  return AsModule(library);
}

ModuleHandle FindLoadedModule(const char* fileName) {
  if (fileName == nullptr || *fileName == '\0') {
    win32::Fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const auto path = detail::FindModuleFile(fileName);
  HMODULE library = nullptr;
  // The reference count stays unchanged, so the handle found here must not be passed to FreeModule
  // on its own account.
  if (!path.has_value() ||
      !::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, path->c_str(),
                            &library)) {
    win32::Fail(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return AsModule(library);
}

void* FindExport(ModuleHandle module, const char* name) {
  if (module == nullptr || name == nullptr) {
    // When both arguments are null, the module is the one reported.
    win32::Fail(module == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return reinterpret_cast<void*>(::GetProcAddress(AsLibrary(module), name));
}

bool FreeModule(ModuleHandle module) {
  if (module == nullptr) return win32::Fail(ERROR_INVALID_HANDLE);
  return ::FreeLibrary(AsLibrary(module)) != FALSE;
}

InstanceHandle ExecutableInstance() {
  return reinterpret_cast<InstanceHandle>(::GetModuleHandleA(nullptr));
}

std::string ExecutablePath() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A path that does not fit fills the whole buffer and returns its size, so an equal length
    // means it was cut. The buffer then doubles from 260 to 520 and so on.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// "C:\dir\app.exe" gives "C:\dir", but "C:\app.exe" gives "C:\", because "C:" alone would mean the
// drive's current directory. Without a separator the result is empty.
std::string ExecutableDirectory() {
  const std::string path = ExecutablePath();
  const auto separator = path.find_last_of("\\/");
  if (separator == std::string::npos) return {};
  // A drive's root keeps its backslash.
  return separator == 2 && path[1] == ':' ? path.substr(0, 3) : path.substr(0, separator);
}

}  // namespace plat
