#include "tests/support/TestDirectory.h"

#include <atomic>
#include <fstream>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Modules.h"

namespace velmora::test {

namespace fs = std::filesystem;

TestDirectory::TestDirectory(bool enter) {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  const auto base = fs::temp_directory_path();
  for (;;) {
    path_ = base / ("velmora-test-" + std::to_string(random()) + "-" + std::to_string(++counter));
    std::error_code error;
    if (fs::create_directory(path_, error)) break;
  }
  if (enter) {
    previous_ = fs::current_path();
    fs::current_path(path_);
    entered_ = true;
  }
}

namespace {

// Removes a tree depth first, visiting each entry once. A test may have made parts read-only:
// they are given back first. fs::remove_all is not used: on Wine a file that is still open
// stays listed after its removal, so its directory never empties and remove_all goes back
// into it for ever.
void RemoveTree(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (error) return;
  if (!fs::is_symlink(status)) {
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, error);
  }
  if (fs::is_directory(status)) {
    std::vector<fs::path> children;
    for (fs::directory_iterator it(path, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
      children.push_back(it->path());
    }
    for (const fs::path& child : children) RemoveTree(child);
  }
  fs::remove(path, error);
}

}  // namespace

TestDirectory::~TestDirectory() {
  std::error_code error;
  if (entered_) fs::current_path(previous_, error);
  RemoveTree(path_);
}

void TestDirectory::Write(std::string_view relative, std::string_view bytes) const {
  const fs::path file = path_ / relative;
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "cannot write " << file;
}

bool TestDirectory::Exists(std::string_view relative) const { return fs::exists(path_ / relative); }

std::string ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void CopyInstallTree(const fs::path& target) {
  // Entry by entry: mingw's C++ library refuses to copy a directory onto one that exists.
  fs::create_directories(target);
  for (const auto& entry : fs::directory_iterator(VELMORA_BIN_DIR)) {
    fs::copy(entry.path(), target / entry.path().filename(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
}

void PlaceProgramResource(std::string_view name) {
  const fs::path target = fs::path(plat::ExecutableDirectory()) / "res" / name;
  fs::create_directories(target.parent_path());
  std::error_code ignored;  // another test program may place it at the same time
  fs::copy_file(fs::path(VELMORA_BIN_DIR) / "res" / name, target,
                fs::copy_options::skip_existing, ignored);
}

}  // namespace velmora::test
