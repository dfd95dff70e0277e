#pragma once

#include <string>

#include "platform/Modules.h"

namespace velmora::test {

// One stand-in library of the install tree, loaded for a test and freed after it.
class ModuleLibrary {
 public:
  explicit ModuleLibrary(const char* fileName)
      : m_module(plat::LoadModule((std::string(VELMORA_BIN_DIR) + "/" + fileName).c_str())) {}
  ~ModuleLibrary() {
    if (m_module != nullptr) plat::FreeModule(m_module);
  }
  ModuleLibrary(const ModuleLibrary&) = delete;
  ModuleLibrary& operator=(const ModuleLibrary&) = delete;

  bool IsLoaded() const { return m_module != nullptr; }

  // The export as the function type its header declares; null when missing.
  template <typename Fn>
  Fn Export(const char* name) const {
    return m_module != nullptr ? reinterpret_cast<Fn>(plat::FindExport(m_module, name))
                               : nullptr;
  }

 private:
  plat::ModuleHandle m_module;
};

}  // namespace velmora::test
