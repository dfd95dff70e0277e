/*
 * Walks a snapshot of the running processes and counts those whose file name matches, the calling
 * process included when it has that name.
 */
#include "shell/ProcessCount.h"

#include <cstring>

#include "platform/Processes.h"

namespace {

bool EqualIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    // Folds only A to Z; other bytes must match exactly.
    const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (fold(*a) != fold(*b)) return false;
    if (*a == '\0') return true;
  }
}

}  // namespace

const char* ExecutableFileName(const char* path) {
  if (const char* backslash = std::strrchr(path, '\\')) return backslash + 1;
  if (const char* slash = std::strrchr(path, '/')) return slash + 1;
  return path;
}

int CountProcessesByName(const char* fileName) {
  if (fileName == nullptr) return -1;
  plat::ProcessSnapshot snapshot;
  if (!snapshot.IsValid()) return -1;
  plat::ProcessEntry entry;
  // Windows needs the structure's size set before the first entry is read.
  entry.size = plat::kProcessEntrySize;
  // The first entry stands for the system itself and is not compared.
  if (!snapshot.First(entry)) return -1;
  int count = 0;
  while (snapshot.Next(entry)) {
    if (EqualIgnoringCase(ExecutableFileName(entry.exeFile), fileName)) ++count;
  }
  return count;
}
