#pragma once

#include <cstddef>

namespace plat::posix {

// A file written at a fatal signal: created or replaced, never through a link planted at its
// name. A plain file name needs no allocation; one that differs from an existing entry of
// the current directory only by case names that entry, as the path resolution finds it.
class CrashFile {
 public:
  // Opens the file; Descriptor() is -1 with LastError set when it cannot be created.
  explicit CrashFile(const char* path);
  ~CrashFile();
  CrashFile(const CrashFile&) = delete;
  CrashFile& operator=(const CrashFile&) = delete;

  int Descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

// Writes all the bytes, going on after interruptions; false when a write fails.
bool WriteAll(int descriptor, const void* data, std::size_t size);

}  // namespace plat::posix
