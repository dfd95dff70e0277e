// The file-system stand-in over a directory, with and without the download manager.
#include <gtest/gtest.h>

#include <string>

#include "interfaces/DownloadManager.h"
#include "interfaces/FileSystem.h"
#include "tests/support/ModuleLibrary.h"
#include "tests/support/TestDirectory.h"

namespace velmora::test {
namespace {

class FileSystemTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_library.IsLoaded());
    create = m_library.Export<CreateFileSystemFn>("CreateFileSystem");
    ASSERT_NE(create, nullptr);
    // Writing the file also creates Data/map, which has to exist before a file system in local
    // mode can be made over it.
    m_directory.Write("Data/map/first.map", "map bytes");
  }

  // Makes a file system over the directory, or gives null when the export refuses. The caller owns
  // the result and releases it.
  IFileSystem* Create(const std::string& directory, int mode,
                      IDownloadManager* manager = nullptr) {
    IFileSystem* fileSystem = nullptr;
    if (create(kFileSystemVersion, directory.c_str(), mode, nullptr, &fileSystem, manager) == 0) {
      return nullptr;
    }
    return fileSystem;
  }

  std::string MapDirectory() const { return m_directory.PathText() + "/Data/map"; }

  std::string ReadAll(IFile* file) {
    // The size is asked for after Open has succeeded; a file whose Open was refused reports 0.
    if (file->Open("rb") == 0) return "<not readable>";
    std::string bytes(file->GetSize(), '\0');
    // Cut to the number of bytes really read, so a short read shows up as a shorter string and not
    // as trailing zeros.
    bytes.resize(file->Read(bytes.data(), file->GetSize()));
    return bytes;
  }

  ModuleLibrary m_library{"FileSystem.dll"};
  CreateFileSystemFn create = nullptr;
  TestDirectory m_directory;
};

TEST_F(FileSystemTest, OpensFilesByRelativeWindowsNameOrFullPath) {
  IFileSystem* fileSystem = Create(MapDirectory(), file_system_mode::Local);
  ASSERT_NE(fileSystem, nullptr);
  // The file was written as "first.map": the upper-case name has to match regardless of case, and
  // the last one is a full path below the file system's own directory.
  for (const std::string& name :
       {std::string("first.map"), std::string("FIRST.MAP"), MapDirectory() + "/first.map"}) {
    IFile* file = fileSystem->OpenEntry(name.c_str());
    ASSERT_NE(file, nullptr) << name;
    EXPECT_EQ(ReadAll(file), "map bytes") << name;
    // Opening again starts from the beginning.
    EXPECT_EQ(ReadAll(file), "map bytes") << name;
    // A file found on disk has no entry in the index, hence -1, and nothing to fetch.
    EXPECT_EQ(file->GetEntryId(), -1);
    EXPECT_EQ(file->IsFetchable(), 0);
    file->Release();
  }
  EXPECT_EQ(fileSystem->OpenEntry("missing.map"), nullptr);
  EXPECT_EQ(fileSystem->OpenEntry(""), nullptr);
  fileSystem->Release();
}

TEST_F(FileSystemTest, FilesAreOnlyRead) {
  IFileSystem* fileSystem = Create(MapDirectory(), file_system_mode::Local);
  ASSERT_NE(fileSystem, nullptr);
  IFile* file = fileSystem->OpenEntry("first.map");
  ASSERT_NE(file, nullptr);
  // A refused mode leaves the file unopened: its size is 0 and a read gives no bytes, even though
  // the file on disk has nine.
  EXPECT_EQ(file->Open("wb"), 0);
  EXPECT_EQ(file->GetSize(), 0u);
  char byte = 0;
  EXPECT_EQ(file->Read(&byte, 1), 0u);
  file->Release();
  fileSystem->Release();
  // Opening for writing would have emptied the file, so its content on disk is checked after
  // everything is released.
  EXPECT_EQ(ReadFileBytes(m_directory / "Data/map/first.map"), "map bytes");
}

TEST_F(FileSystemTest, CreationChecksVersionModeAndDirectory) {
  IFileSystem* fileSystem = nullptr;
  const std::string directory = MapDirectory();
  // The three calls each spoil one argument: the version, the mode, and the place for the result.
  EXPECT_EQ(create(kFileSystemVersion + 1, directory.c_str(), 0, nullptr, &fileSystem, nullptr), 0);
  EXPECT_EQ(create(kFileSystemVersion, directory.c_str(), 1, nullptr, &fileSystem, nullptr), 0);
  EXPECT_EQ(create(kFileSystemVersion, directory.c_str(), 0, nullptr, nullptr, nullptr), 0);
  // The failing calls share this variable, so one check covers those that were given a place.
  EXPECT_EQ(fileSystem, nullptr);

  // Without a download manager a missing directory could never hold anything.
  EXPECT_EQ(Create(m_directory.PathText() + "/Data/nowhere", file_system_mode::Local), nullptr);

  // Micro mode works without a manager too, as long as the directory exists.
  IFileSystem* micro = Create(directory, file_system_mode::Micro);
  ASSERT_NE(micro, nullptr);
  micro->Release();
}

TEST_F(FileSystemTest, WithTheDownloadManagerAMissingDirectoryIsFine) {
  // Declared before the manager and the file system are made, so the library outlives both; they
  // are given back by hand at the end of the test.
  const ModuleLibrary iips("IIPS/iips.dll");
  const auto get = iips.Export<GetResourceManagerIIFn>("GetResourceManagerII");
  const auto release = iips.Export<ReleaseResourceManagerIIFn>("ReleaseResourceManagerII");
  ASSERT_NE(get, nullptr);
  ASSERT_NE(release, nullptr);
  IDownloadManager* manager = get();
  ASSERT_NE(manager, nullptr);

  IFileSystem* fileSystem =
      Create(m_directory.PathText() + "/data/grd", file_system_mode::Micro, manager);
  ASSERT_NE(fileSystem, nullptr);
  // In the micro client a missing file is handed out as one to fetch; a manager without an
  // index knows no id for it.
  IFile* missing = fileSystem->OpenEntry("world.bmp");
  // Contrast with local mode, where a missing name gives null. Here the caller gets a file object
  // and must ask IsFetchable before expecting any bytes.
  ASSERT_NE(missing, nullptr);
  EXPECT_NE(missing->IsFetchable(), 0);
  EXPECT_EQ(missing->GetEntryId(), -1);
  missing->Release();
  // The file system was given the manager, so it goes first and the manager is handed back last.
  fileSystem->Release();
  release(manager);
}

}  // namespace
}  // namespace velmora::test
