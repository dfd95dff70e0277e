#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velmora::test {

// A fresh directory under the system's temporary directory, removed with everything in it
// when the object goes. With enter set it is also the current directory meanwhile.
class TestDirectory {
 public:
  explicit TestDirectory(bool enter = false);
  ~TestDirectory();
  TestDirectory(const TestDirectory&) = delete;
  TestDirectory& operator=(const TestDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string PathText() const { return path_.string(); }
  std::filesystem::path operator/(std::string_view relative) const { return path_ / relative; }

  // Writes a file (creating its directories) with the bytes given.
  void Write(std::string_view relative, std::string_view bytes) const;
  bool Exists(std::string_view relative) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
  bool entered_ = false;
};

// The whole content of a file; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);

// Copies the install tree (build/bin) into the directory, so that a test can change it.
// Real copies: the executable finds its libraries beside its own path.
void CopyInstallTree(const std::filesystem::path& target);

// Puts a resource file of the install tree (res/<name>) beside the test program, where the
// platform looks for the program's resources, unless one is there.
void PlaceProgramResource(std::string_view name);

}  // namespace velmora::test
