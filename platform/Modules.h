#pragma once

#include <string>

#include "platform/Api.h"
#include "platform/Handles.h"

namespace plat {

// Loads a library by file name. A name without a directory is looked up beside the
// executable first, then in the current directory; a name with a directory is resolved
// like every other path. Null on failure, with LastError ModNotFound or BadExeFormat.
PLATFORM_API ModuleHandle LoadModule(const char* fileName);

// The handle of a library that is already loaded, found the way LoadModule finds it,
// without loading it or counting a reference. Null when it is not loaded.
PLATFORM_API ModuleHandle FindLoadedModule(const char* fileName);

// Looks up an exported function; null with LastError ProcNotFound when it is missing.
PLATFORM_API void* FindExport(ModuleHandle module, const char* name);

// Drops one reference; the library is unloaded with the last one.
PLATFORM_API bool FreeModule(ModuleHandle module);

// The handle that stands for the running executable.
PLATFORM_API InstanceHandle ExecutableInstance();

// Full path of the running executable and the directory that holds it.
PLATFORM_API std::string ExecutablePath();
PLATFORM_API std::string ExecutableDirectory();

}  // namespace plat
