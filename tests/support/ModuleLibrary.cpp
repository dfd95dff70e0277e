/*
 * Loads a library when the object is made, keeps the error if that fails, and turns a failed load
 * or a missing export into a test failure once an export is asked for.
 */
#include "tests/support/ModuleLibrary.h"

#include <gtest/gtest.h>

#include "platform/LastError.h"
#include "platform/Modules.h"

namespace velmora::test {

ModuleLibrary::ModuleLibrary(std::string_view fileName)
    : ModuleLibrary(LoadPath{std::string(VELMORA_BIN_DIR) + "/" + std::string(fileName)}) {}

// The members are initialised in their declared order: the path first, as loading reads it, and
// the error right after the load, before another call can replace it.
ModuleLibrary::ModuleLibrary(LoadPath path)
    : m_path(std::move(path.text)),
      m_module(plat::LoadModule(m_path.c_str())),
      m_loadError(m_module != nullptr ? plat::error::Success : plat::LastError()) {}

ModuleLibrary ModuleLibrary::At(const std::filesystem::path& path) {
  // Returned as a temporary and built in place, since the class cannot be copied.
  return ModuleLibrary(LoadPath{path.string()});
}

ModuleLibrary::~ModuleLibrary() {
  if (m_module != nullptr) plat::FreeModule(m_module);
}

void* ModuleLibrary::FindExport(const char* name) const {
  if (m_module == nullptr) {
    // The failure does not stop the test, so the caller still receives null.
    ADD_FAILURE() << "no " << name << ": " << m_path << " did not load (error " << m_loadError
                  << ")";
    return nullptr;
  }
  void* const function = plat::FindExport(m_module, name);
  if (function == nullptr) ADD_FAILURE() << m_path << " has no export " << name;
  return function;
}

}  // namespace velmora::test
