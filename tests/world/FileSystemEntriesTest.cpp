// The FileSystem.dll stand-in as the map loader uses it: names from data files never lead out
// of the file system's directory, and the micro client's mode hands out missing entries to
// be fetched.
#include <gtest/gtest.h>

#include <string>

#include "interfaces/FileSystem.h"
#include "platform/Files.h"
#include "tests/support/ModuleLibrary.h"
#include "tests/support/TestDirectory.h"

namespace world_test {
namespace {

// Sets up a small tree around Data/map, the directory opened as a file system, with files beside
// and above it that its names must not reach.
class FileSystemEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_create = m_library.Export<CreateFileSystemFn>("CreateFileSystem");
    ASSERT_NE(m_create, nullptr);
    m_directory.Write("Data/map/first.map", "map");
    m_directory.Write("Data/secret.txt", "secret");
    // The sibling's path begins with the same characters as Data/map, so a check by text prefix
    // alone would let it in.
    m_directory.Write("Data/mapx/first.map", "sibling");
    char current[1024] = {};
    plat::GetCurrentDir(sizeof current, current);
    m_current = current;
  }

  // The caller releases the result. A failed creation is only recorded here, so each test asserts
  // that the pointer is not null before using it.
  IFileSystem* Create(const char* directory, int mode) {
    IFileSystem* fileSystem = nullptr;
    EXPECT_NE(m_create(kFileSystemVersion, directory, mode, nullptr, &fileSystem, nullptr), 0);
    return fileSystem;
  }

  // What the entry of the name holds, or "<no entry>".
  static std::string Read(IFileSystem* fileSystem, const std::string& name) {
    IFile* file = fileSystem->OpenEntry(name.c_str());
    if (file == nullptr) return "<no entry>";
    // Kept apart from "<no entry>": in the micro client's mode a missing file does have an entry,
    // but opening it fails.
    std::string bytes = "<not readable>";
    if (file->Open("rb") != 0) {
      bytes.assign(file->GetSize(), '\0');
      // Cut to what Read reports, so a short read shows as a shorter text and not as trailing
      // zeros.
      bytes.resize(file->Read(bytes.data(), file->GetSize()));
    }
    file->Release();
    return bytes;
  }

  velmora::test::ModuleLibrary m_library{"FileSystem.dll"};
  CreateFileSystemFn m_create = nullptr;
  velmora::test::TestDirectory m_directory{/*enter=*/true};
  std::string m_current;
};

TEST_F(FileSystemEntriesTest, NamesThatLeaveTheDirectoryAreNoEntries) {
  // The micro mode is the harder case: it hands out entries for missing files, so a bad name has
  // to be refused before that rule applies.
  for (const int mode : {file_system_mode::Local, file_system_mode::Micro}) {
    IFileSystem* fileSystem = Create("Data\\map", mode);
    ASSERT_NE(fileSystem, nullptr);
    // Covers both separators, rooted paths, drive letters with and without a slash, full paths
    // beside the directory and the directory itself. Even "first.map/../first.map" is refused,
    // although it would end up inside.
    for (const std::string& name :
         {std::string("..\\secret.txt"), std::string("../secret.txt"),
          std::string("sub/../../secret.txt"), std::string("first.map/../first.map"),
          std::string("/etc/passwd"), std::string("\\etc\\passwd"),
          std::string("C:\\Windows\\win.ini"), std::string("c:first.map"),
          m_current + "/Data/secret.txt", m_current + "/Data/mapx/first.map",
          m_current + "/Data/map", std::string(""), std::string(".")}) {
      EXPECT_EQ(Read(fileSystem, name), "<no entry>") << mode << " " << name;
    }
    fileSystem->Release();
  }
}

TEST_F(FileSystemEntriesTest, NamesInsideTheDirectoryOpenRelativeOrFull) {
  const std::string full = m_current + "/Data/map";
  for (const std::string& directory : {std::string("Data\\map"), full}) {
    IFileSystem* fileSystem = Create(directory.c_str(), file_system_mode::Local);
    ASSERT_NE(fileSystem, nullptr);
    // Case, separators and "." parts make no difference, and a full path is accepted when it leads
    // into the directory. The expected "map" is the content of first.map.
    for (const std::string& name :
         {std::string("first.map"), std::string(".\\FIRST.MAP"), full + "/first.map",
          m_current + "\\DATA\\Map\\.\\first.map"}) {
      EXPECT_EQ(Read(fileSystem, name), "map") << directory << " " << name;
    }
    fileSystem->Release();
  }
}

TEST_F(FileSystemEntriesTest, OnlyTheMicroClientsModeHandsOutMissingEntriesToFetch) {
  IFileSystem* local = Create("Data\\map", file_system_mode::Local);
  IFileSystem* micro = Create("Data\\map", file_system_mode::Micro);
  ASSERT_NE(local, nullptr);
  ASSERT_NE(micro, nullptr);
  EXPECT_EQ(local->OpenEntry("second.map"), nullptr);

  IFile* missing = micro->OpenEntry("second.map");
  ASSERT_NE(missing, nullptr);
  EXPECT_NE(missing->IsFetchable(), 0);
  // An entry is not yet a file: Open returns 0 until the data is there.
  EXPECT_EQ(missing->Open("rb"), 0);
  EXPECT_EQ(missing->GetEntryId(), -1) << "no download manager knows it";
  // Once it has arrived it can be read through the same entry.
  m_directory.Write("Data/map/second.map", "arrived");
  EXPECT_NE(missing->Open("rb"), 0);
  missing->Release();

  IFile* present = micro->OpenEntry("first.map");
  ASSERT_NE(present, nullptr);
  // Even in the micro client's mode a file that is present has nothing to fetch.
  EXPECT_EQ(present->IsFetchable(), 0);
  present->Release();
  local->Release();
  micro->Release();
}

}  // namespace
}  // namespace world_test
