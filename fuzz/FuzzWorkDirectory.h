#pragma once

#include <filesystem>

// A fresh directory under the system's temporary directory that is the current directory
// while the fuzz target runs, so that nothing the code under test writes or reads lands in
// the directory it was started from. Removed with everything in it at exit.
class FuzzWorkDirectory {
 public:
  FuzzWorkDirectory();
  ~FuzzWorkDirectory();
  FuzzWorkDirectory(const FuzzWorkDirectory&) = delete;
  FuzzWorkDirectory& operator=(const FuzzWorkDirectory&) = delete;

  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
  std::filesystem::path m_previous;
};
