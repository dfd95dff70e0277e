// The crash-dump stand-in remembers the installed settings until they are removed.
#include <gtest/gtest.h>

#include "interfaces/CrashDump.h"
#include "tests/support/ModuleLibrary.h"

namespace velmora::test {
namespace {

// Its methods do nothing because the test compares only the addresses of its objects.
class NoSettings final : public ICrashReportSettings {
 public:
  void SetReportFiles(ICrashReport*) override {}
  void AddReportInfo(ICrashReport*, int) override {}
  int StartReporter(ICrashReport*, int) override { return 0; }
};

TEST(CrashDump, InstallRemembersAndRemoveOfTheSameSettingsForgets) {
  const ModuleLibrary library("CrashDump.dll");
  const auto create = library.Export<CreateCrashDumpFn>("CreateCrashDump");
  ASSERT_NE(create, nullptr);
  ICrashDump* crashDump = create();
  ASSERT_NE(crashDump, nullptr);
  EXPECT_EQ(create(), crashDump);  // one per process
  EXPECT_EQ(crashDump->GetInstalledSettings(), nullptr);

  NoSettings installed;
  NoSettings other;
  crashDump->Install(&installed);
  EXPECT_EQ(crashDump->GetInstalledSettings(), &installed);
  // Removing settings that are not the installed ones must leave the installed ones in place.
  crashDump->Remove(&other);
  EXPECT_EQ(crashDump->GetInstalledSettings(), &installed);
  // This call is also the clean-up: the object is shared by the whole process, while the settings
  // are locals that end with the test and must not stay remembered.
  crashDump->Remove(&installed);
  EXPECT_EQ(crashDump->GetInstalledSettings(), nullptr);
}

}  // namespace
}  // namespace velmora::test
