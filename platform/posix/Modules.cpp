/*
 * Maps the module calls onto the dynamic linker and finds the path of the running program. A
 * module handle is the dlopen pointer itself, so a successful LoadModule adds one linker reference
 * and FreeModule gives one back. Loading and looking up both get their path from
 * detail::FindModuleFile, so the same name leads both to the same search.
 */
#include "platform/Modules.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include "platform/LastError.h"
#include "platform/common/ModuleFile.h"
#include "platform/posix/ErrnoMapping.h"

namespace plat {

namespace {

ModuleHandle AsModule(void* library) { return reinterpret_cast<ModuleHandle>(library); }
void* AsLibrary(ModuleHandle module) { return reinterpret_cast<void*>(module); }

}  // namespace

ModuleHandle LoadModule(const char* fileName) {
  if (fileName == nullptr || *fileName == '\0') {
    SetLastError(error::InvalidParameter);
    return nullptr;
  }
  const auto path = detail::FindModuleFile(fileName);
  if (!path.has_value()) {
    SetLastError(error::ModNotFound);
    return nullptr;
  }
  // RTLD_NOW makes an unresolved symbol fail the load here instead of at a later call. Whatever
  // the reason, a failed dlopen is reported as BadExeFormat.
  void* library = ::dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) SetLastError(error::BadExeFormat);
  return AsModule(library);
}

ModuleHandle FindLoadedModule(const char* fileName) {
  if (fileName == nullptr || *fileName == '\0') {
    SetLastError(error::InvalidParameter);
    return nullptr;
  }
  const auto path = detail::FindModuleFile(fileName);
  void* library =
      path.has_value() ? ::dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD) : nullptr;
  if (library == nullptr) {
    SetLastError(error::ModNotFound);
    return nullptr;
  }
  // The look-up counted a reference; give it back so that only LoadModule's count.
  ::dlclose(library);
  // Usable only while a reference taken elsewhere keeps the library loaded.
  return AsModule(library);
}

void* FindExport(ModuleHandle module, const char* name) {
  if (module == nullptr || name == nullptr) {
    SetLastError(module == nullptr ? error::InvalidHandle : error::InvalidParameter);
    return nullptr;
  }
  void* symbol = ::dlsym(AsLibrary(module), name);
  // dlsym also searches the libraries this one depends on; only the module's own exports
  // count, as on Windows.
  link_map* moduleMap = nullptr;
  link_map* symbolMap = nullptr;
  Dl_info info{};
  // If a.so depends on b.so, dlsym on a.so also finds a function of b.so, but dladdr1 then gives
  // the link map of b.so and the result becomes null.
  if (symbol != nullptr &&
      (::dlinfo(AsLibrary(module), RTLD_DI_LINKMAP, &moduleMap) != 0 ||
       ::dladdr1(symbol, &info, reinterpret_cast<void**>(&symbolMap), RTLD_DL_LINKMAP) == 0 ||
       symbolMap != moduleMap)) {
    symbol = nullptr;
  }
  if (symbol == nullptr) SetLastError(error::ProcNotFound);
  return symbol;
}

bool FreeModule(ModuleHandle module) {
  if (module == nullptr || ::dlclose(AsLibrary(module)) != 0) {
    SetLastError(error::InvalidHandle);
    return false;
  }
  return true;
}

InstanceHandle ExecutableInstance() {
  // The main program's own handle: never unloaded, the same on every call.
  static void* const self = ::dlopen(nullptr, RTLD_NOW);
  return reinterpret_cast<InstanceHandle>(self);
}

std::string ExecutablePath() {
  std::string path(256, '\0');
  for (;;) {
    // readlink cuts a long target silently, so a full buffer counts as cut: a 256-byte path fills
    // the first buffer and is read again with 512.
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) {
      posix::FailFromErrno();
      return {};
    }
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::string ExecutableDirectory() {
  const std::string path = ExecutablePath();
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  // "/usr/bin/app" gives "/usr/bin", while "/app" has its only slash at 0 and gives "/".
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace plat
