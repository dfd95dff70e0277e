#include "fuzz/FuzzWorkDirectory.h"

#include <random>
#include <string>

FuzzWorkDirectory::FuzzWorkDirectory() : m_previous(std::filesystem::current_path()) {
  // Several fuzzing processes may run at once: each takes a name of its own.
  std::random_device random;
  for (;;) {
    m_path = std::filesystem::temp_directory_path() /
             ("velmora-fuzz-" + std::to_string(random()) + std::to_string(random()));
    if (std::filesystem::create_directory(m_path)) break;
  }
  std::filesystem::current_path(m_path);
}

FuzzWorkDirectory::~FuzzWorkDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(m_previous, ignored);
  std::filesystem::remove_all(m_path, ignored);
}
