/*
 * Checks the two ways an ITraceHelper comes to hold a trace object: borrowing one through Attach,
 * or making and owning one through Create, which loads Trace.dll. The borrowing tests lend objects
 * that live on the stack and count their releases. The creating tests need a Log directory, and
 * the library if it is to be found, in the test directory before Create runs. They then look at
 * the holder, the loaded module, standard error and the trace file. The file is read after the
 * owner's Release, so it shows everything the object wrote.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "diag/TraceLine.h"
#include "interfaces/TraceHelper.h"
#include "platform/Modules.h"
#include "tests/diag/TraceTestSupport.h"
#include "tests/support/TestDirectory.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// An object to lend to a holder; counts how often it was released.
class CountingTrace final : public ITrace {
 public:
  bool WriteMessage(const char*, std::uint32_t, int, int, int, int) override { return true; }
  bool WriteLine(const char*, std::uint32_t, int, int, int, int) override { return true; }
  // Deletes nothing, because the lent objects are locals of the tests.
  void Release() override { ++releases; }
  int releases = 0;
};

// The path is relative, so the Log directory of the current test directory must exist before the
// call.
bool CreateFileTrace(ITraceHelper& holder, int outputFlags) {
  return holder.Create(outputFlags, nullptr, 0, "Log\\trace.txt", 0);
}

TEST(TraceHelperBorrowTest, KeepsTheFirstObjectAndNeverReleasesIt) {
  CountingTrace first;
  CountingTrace second;
  {
    ITraceHelper holder;
    EXPECT_TRUE(holder.Attach(&first));
    // True here does not mean that the second object was taken: GetTrace below still returns the
    // first.
    EXPECT_TRUE(holder.Attach(&second));
    EXPECT_EQ(holder.GetTrace(), &first);
    // On a borrowing holder Release leaves the pointer in place, whereas an owning holder is empty
    // afterwards.
    holder.Release();
    EXPECT_EQ(holder.GetTrace(), &first);
  }
  // Counted after the holder's scope has closed, so a release by its destructor would show as
  // well.
  EXPECT_EQ(first.releases, 0);
  EXPECT_EQ(second.releases, 0);
}

TEST(TraceHelperBorrowTest, AttachingNothingStillMarksTheHolderAsBorrowing) {
  CountingTrace trace;
  {
    ITraceHelper holder;
    // The false result reports that no object is held, yet the holder can still take one from the
    // next Attach.
    EXPECT_FALSE(holder.Attach(nullptr));
    EXPECT_TRUE(holder.Attach(&trace));
  }
  EXPECT_EQ(trace.releases, 0);
}

struct CreateFailureCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  const char* fixture;  // directory of the Trace.dll to place; null: none in reach
  // The whole expected output with its line end; it is compared for equality, so an extra message
  // fails the test too.
  const char* debugOutput;
};

class TraceHelperCreateFailureTest : public ::testing::TestWithParam<CreateFailureCase> {};

TEST_P(TraceHelperCreateFailureTest, ReportsToTheDebuggerOutputAndHoldsNothing) {
  const CreateFailureCase& failure = GetParam();
  TestDirectory directory(true);
  fs::create_directory(directory / "Log");
  if (failure.fixture != nullptr) {
    PlaceTraceLibrary(fs::path(TRACE_FIXTURE_DIR) / failure.fixture, directory.Path());
  }
  ITraceHelper holder;

  ::testing::internal::CaptureStderr();
  const bool created = CreateFileTrace(holder, trace_output::File);
  const std::string output = ::testing::internal::GetCapturedStderr();

  EXPECT_FALSE(created);
  EXPECT_EQ(holder.GetTrace(), nullptr);
  EXPECT_EQ(output, failure.debugOutput);
  // A library that was found stays loaded until the next release.
  EXPECT_EQ(plat::FindLoadedModule("Trace.dll") != nullptr, failure.fixture != nullptr);
  // In the three cases with a fixture the library is loaded while no object is held, so Release
  // has to free the library even without an object.
  holder.Release();
  EXPECT_EQ(plat::FindLoadedModule("Trace.dll"), nullptr);
}

// Each case stops creation one step later: no library to load, a library without the export, an
// export that returns 0, and an export that throws. The last one also shows that the exception
// does not leave Create.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TraceHelperCreateFailureTest,
    ::testing::Values(
        CreateFailureCase{"Missing", nullptr, "Can not load Trace.dll\r\n"},
        CreateFailureCase{"NoExport", "no_export",
                          "Can not GetProcAddress('CreateTraceObject')!\r\n"},
        CreateFailureCase{"Refusing", "refusing", "CreateTraceObject() catch error!\r\n"},
        CreateFailureCase{"Throwing", "throwing", "ITraceHelper::Create() : catch error!\r\n"}),
    [](const ::testing::TestParamInfo<CreateFailureCase>& info) { return info.param.name; });

class TraceHelperCreateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(directory_ / "Log");
    PlaceTraceLibrary(VELMORA_BIN_DIR, directory_.Path());
  }

  TestDirectory directory_{true};
};

TEST_F(TraceHelperCreateTest, OwnsTheObjectAndTheLibraryUntilRelease) {
  ITraceHelper holder;
  ASSERT_TRUE(CreateFileTrace(holder, trace_output::File));
  ASSERT_NE(holder.GetTrace(), nullptr);
  EXPECT_NE(plat::FindLoadedModule("Trace.dll"), nullptr);
  holder.GetTrace()->WriteLine("first", 0xFF0000, 9, 0, 1, 1);

  holder.Release();
  EXPECT_EQ(holder.GetTrace(), nullptr);
  EXPECT_EQ(plat::FindLoadedModule("Trace.dll"), nullptr);
  // A second Release on the emptied holder must do no harm.
  holder.Release();

  const auto lines = ReadLines(directory_ / "Log" / "trace.txt");
  ASSERT_EQ(lines.size(), 1u);
  std::string_view text;
  ASSERT_TRUE(SplitStampedLine(lines[0], text)) << lines[0];
  EXPECT_EQ(text, "first");
}

// The start-up holder releases the trace at the end of the game, while g_TraceHelper still
// borrows it: later lines (static destruction writes some) must not call into the unloaded
// library but go to the debugger output.
TEST_F(TraceHelperCreateTest, BorrowersLetGoOfTheObjectWhenItsOwnerReleasesIt) {
  ITraceHelper owner;
  ASSERT_TRUE(CreateFileTrace(owner, trace_output::File));
  ITraceHelper borrower;
  borrower.Attach(owner.GetTrace());
  // Relies on g_TraceHelper holding nothing yet. A holder keeps its first object, so an earlier
  // attachment in this process would send the lines below elsewhere.
  g_TraceHelper.Attach(owner.GetTrace());
  TraceLine("while the trace lives");

  owner.Release();
  EXPECT_EQ(plat::FindLoadedModule("Trace.dll"), nullptr);
  // The local borrower is checked beside the global one to show that letting go is not special to
  // g_TraceHelper.
  EXPECT_EQ(borrower.GetTrace(), nullptr);
  EXPECT_EQ(g_TraceHelper.GetTrace(), nullptr);
  ::testing::internal::CaptureStderr();
  TraceLine("after the trace went");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "after the trace went\r\n");

  const auto lines = ReadLines(directory_ / "Log" / "trace.txt");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("while the trace lives"), std::string::npos) << lines[0];
}

// The start-up with Debug set: a second creation replaces the first object.
TEST_F(TraceHelperCreateTest, CreatingAgainReplacesTheObject) {
  ITraceHelper holder;
  ASSERT_TRUE(CreateFileTrace(holder, 2));
  // No Release comes between the two calls; Create itself has to cope with an object already held.
  ASSERT_TRUE(CreateFileTrace(holder, 11));

  ::testing::internal::CaptureStderr();
  holder.GetTrace()->WriteLine("echoed", 0xFF0000, 9, 0, 1, 1);
  const std::string output = ::testing::internal::GetCapturedStderr();
  holder.Release();

  std::string_view text;
  ASSERT_TRUE(SplitStampedLine(output, text)) << output;
  // The stamp check leaves the line end in the text, and the echo ends in "\n", not in the "\r\n"
  // of the fallback output.
  EXPECT_EQ(text, "echoed\n");
  EXPECT_EQ(ReadLines(directory_ / "Log" / "trace.txt").size(), 1u);
}

}  // namespace
}  // namespace velmora::test
