/*
 * Checks how libraries are loaded, looked up and freed through the platform layer, with one
 * fixture DLL as the subject. Tests that load by bare name copy the DLL under a random name, into
 * the fixture's temporary directory or beside the executable, so the name starts out unloaded and
 * the place it was found can be told. Successful loads are balanced by FreeModule, and one test
 * relies on that balance to show that a look-up adds nothing to it. Where a failure has a code to
 * compare, LastError is read right after the failing call, before another call can replace it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/LastError.h"
#include "platform/Modules.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/Wine.h"

namespace {

namespace fs = std::filesystem;
using velmora::test::TestDirectory;

const fs::path kFixture = fs::path(FIXTURE_MODULE_DIR) / "FixtureModule.dll";

using AnswerFunction = int (*)();

// Gives -1 when the export is missing, so a failed look-up shows as a mismatch with 42 and not as
// a call through a null pointer.
int CallAnswer(plat::ModuleHandle module) {
  const auto answer = reinterpret_cast<AnswerFunction>(plat::FindExport(module, "FixtureAnswer"));
  return answer != nullptr ? answer() : -1;
}

// A name no other test uses, so that the library is not loaded already.
std::string UniqueName(const char* stem) {
  return std::string(stem) + std::to_string(std::random_device{}());
}

// A copy of the fixture library beside the test program, removed at the end.
class CopyBesideExecutable {
 public:
  explicit CopyBesideExecutable(const std::string& fileName)
      : path_(fs::path(plat::ExecutableDirectory()) / fileName) {
    fs::copy_file(kFixture, path_, fs::copy_options::overwrite_existing);
  }
  ~CopyBesideExecutable() {
    // The error_code overload reports a failed removal without throwing; an exception leaving a
    // destructor would end the test program.
    std::error_code error;
    fs::remove(path_, error);
  }
  // Each object removes its file once, so a copy would delete the file while the other object
  // still names it.
  CopyBesideExecutable(const CopyBesideExecutable&) = delete;
  CopyBesideExecutable& operator=(const CopyBesideExecutable&) = delete;

  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

class ModulesTest : public testing::Test {
 protected:
  void CopyToCurrentDirectory(const std::string& fileName) {
    fs::copy_file(kFixture, dir_ / fileName);
  }

  // Bare names in the tests are expected to be found here, which needs this directory to be the
  // current one while a test runs.
  TestDirectory dir_{true};
};

TEST_F(ModulesTest, ExecutableNamesItself) {
  const std::string path = plat::ExecutablePath();
  EXPECT_EQ(fs::path(path).stem(), "platform_files_tests");
  EXPECT_EQ(plat::ExecutableDirectory(), fs::path(path).parent_path().string());
  EXPECT_NE(plat::ExecutableInstance(), nullptr);
  EXPECT_EQ(plat::ExecutableInstance(), plat::ExecutableInstance());
}

TEST_F(ModulesTest, LoadsFromTheCurrentDirectoryWithoutRegardToCaseOrExtension) {
  const std::string name = UniqueName("CwdModule");
  CopyToCurrentDirectory(name + ".dll");

  plat::ModuleHandle module = plat::LoadModule(name.c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(CallAnswer(module), 42);
  EXPECT_TRUE(plat::FreeModule(module));

  std::string shouted = name + ".DLL";
  // toupper is undefined for negative values other than EOF, hence the step through unsigned char.
  for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  module = plat::LoadModule(shouted.c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(plat::FreeModule(module));

  // A name with a directory is a path like any other.
  module = plat::LoadModule((std::string(FIXTURE_MODULE_DIR) + "\\fixturemodule").c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(CallAnswer(module), 42);
  EXPECT_TRUE(plat::FreeModule(module));
}

TEST_F(ModulesTest, TheCopyBesideTheExecutableComesFirst) {
  const std::string name = UniqueName("BesideModule") + ".dll";
  CopyBesideExecutable beside(name);
  CopyToCurrentDirectory(name);

  // Both copies hold the same bytes, so only the handles can tell which one the bare name reached.
  plat::ModuleHandle byName = plat::LoadModule(name.c_str());
  plat::ModuleHandle besidePath = plat::LoadModule(beside.Path().string().c_str());
  plat::ModuleHandle currentPath = plat::LoadModule((dir_ / name).string().c_str());
  ASSERT_NE(byName, nullptr);
  ASSERT_NE(currentPath, nullptr);
  EXPECT_EQ(byName, besidePath);
  EXPECT_NE(byName, currentPath);
  EXPECT_EQ(plat::FindLoadedModule(name.c_str()), besidePath);
  // Three loads need three frees, although byName and besidePath are one handle. They come before
  // the end of the scope, where the copy beside the executable is deleted; Windows will not delete
  // a library that is still loaded.
  for (plat::ModuleHandle module : {byName, besidePath, currentPath}) {
    EXPECT_TRUE(plat::FreeModule(module));
  }
}

TEST_F(ModulesTest, MissingOrBrokenLibrariesReportWindowsCodes) {
  EXPECT_EQ(plat::LoadModule("NoSuchModule.dll"), nullptr);
  EXPECT_EQ(plat::LastError(), plat::error::ModNotFound);
  // Wine words the system's texts its own way.
  if (!velmora::test::RunningUnderWine()) {
    EXPECT_EQ(plat::SystemErrorText(plat::LastError()),
              "The specified module could not be found.\r\n");
  }
  // A missing directory gives the same code as a missing file, not a path error of its own.
  EXPECT_EQ(plat::LoadModule("nowhere\\NoSuchModule.dll"), nullptr);
  EXPECT_EQ(plat::LastError(), plat::error::ModNotFound);

  // The bare "broken" must still reach Broken.dll. The code then tells a file that was found but
  // is no library from one that was not found.
  dir_.Write("Broken.dll", "not a library");
  EXPECT_EQ(plat::LoadModule("broken"), nullptr);
  EXPECT_EQ(plat::LastError(), plat::error::BadExeFormat);
}

TEST_F(ModulesTest, FindsOnlyTheModulesOwnExports) {
  plat::ModuleHandle module = plat::LoadModule(kFixture.string().c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_NE(plat::FindExport(module, "FixtureAnswer"), nullptr);

  EXPECT_EQ(plat::FindExport(module, "NoSuchExport"), nullptr);
  EXPECT_EQ(plat::LastError(), plat::error::ProcNotFound);
  // Wine words the system's texts its own way.
  if (!velmora::test::RunningUnderWine()) {
    EXPECT_EQ(plat::SystemErrorText(plat::LastError()),
              "The specified procedure could not be found.\r\n");
  }
  // The C library is a dependency of the module, not part of it.
  EXPECT_EQ(plat::FindExport(module, "strlen"), nullptr);
  EXPECT_EQ(plat::LastError(), plat::error::ProcNotFound);
  EXPECT_TRUE(plat::FreeModule(module));

  // A null handle is refused by both calls; it does not stand for the test program itself.
  EXPECT_EQ(plat::FindExport(nullptr, "FixtureAnswer"), nullptr);
  EXPECT_FALSE(plat::FreeModule(nullptr));
}

TEST_F(ModulesTest, FindLoadedModuleKeepsNoReference) {
  const std::string name = UniqueName("LoadedModule");
  CopyToCurrentDirectory(name + ".dll");
  // The file is already on disk here, so a null result shows that the look-up considers loaded
  // modules only and does not load one.
  EXPECT_EQ(plat::FindLoadedModule(name.c_str()), nullptr);
  EXPECT_EQ(plat::LastError(), plat::error::ModNotFound);

  plat::ModuleHandle module = plat::LoadModule(name.c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(plat::FindLoadedModule(name.c_str()), module);
  EXPECT_EQ(plat::FindLoadedModule((name + ".DLL").c_str()), module);
  // Had a look-up kept a reference, this would not unload the library.
  EXPECT_TRUE(plat::FreeModule(module));
  EXPECT_EQ(plat::FindLoadedModule(name.c_str()), nullptr);
}

}  // namespace
