#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Handles.h"

namespace velmora::test {

// A library loaded for a test and freed when the object goes. Export looks up a creation
// function by the type its header declares and fails the test, naming the library and the
// symbol, when the library did not load or lacks the export.
class ModuleLibrary {
 public:
  // A library of the install tree (build/bin) by its file name: "Canvas.dll", "IIPS/iips.dll".
  explicit ModuleLibrary(std::string_view fileName);
  // The library at the path given, found as the platform finds it: a bare file name beside
  // the program first, then in the current directory.
  static ModuleLibrary At(const std::filesystem::path& path);
  ~ModuleLibrary();
  ModuleLibrary(const ModuleLibrary&) = delete;
  ModuleLibrary& operator=(const ModuleLibrary&) = delete;

  // Whether the library loaded; a test that can do without it (an optional part of the
  // build) asks this first.
  bool IsLoaded() const { return m_module != nullptr; }

  template <typename Fn>
  Fn Export(const char* name) const {
    return reinterpret_cast<Fn>(FindExport(name));
  }

 private:
  struct LoadPath {
    std::string text;
  };
  explicit ModuleLibrary(LoadPath path);
  void* FindExport(const char* name) const;

  std::string m_path;
  plat::ModuleHandle m_module;
  std::uint32_t m_loadError;  // why it did not load, for the failure message
};

}  // namespace velmora::test
