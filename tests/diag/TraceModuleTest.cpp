// The stand-in Trace.dll through its creation export.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/Trace.h"
#include "platform/Modules.h"
#include "tests/diag/TraceTestSupport.h"
#include "tests/support/TestDirectory.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Calls the library's export directly, without ITraceHelper, so that versions, flags and file
// names can be chosen freely. Each test must release its objects before TearDown, since their code
// lives in the library freed there.
class TraceModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(directory_ / "Log");
    PlaceTraceLibrary(VELMORA_BIN_DIR, directory_.Path());
    module_ = plat::LoadModule("Trace.dll");
    ASSERT_NE(module_, nullptr);
    create_ = reinterpret_cast<CreateTraceObjectFn>(plat::FindExport(module_, "CreateTraceObject"));
    ASSERT_NE(create_, nullptr);
  }

  void TearDown() override {
    // TearDown also runs when SetUp failed, so the module may be null here.
    if (module_ != nullptr) plat::FreeModule(module_);
  }

  // The object, or null when creation failed; a failed creation must store nothing.
  ITrace* Create(int version, int outputFlags, const char* fileName) {
    // A marker that is compared but never dereferenced. Being non-null, it also exposes a failed
    // creation that stores null.
    ITrace* untouched = reinterpret_cast<ITrace*>(&module_);
    ITrace* trace = untouched;
    const int result = create_(version, outputFlags, nullptr, 0, fileName, module_, 0, &trace);
    if (result == 0) {
      EXPECT_EQ(trace, untouched) << "a failed creation stored an object";
      return nullptr;
    }
    EXPECT_NE(trace, untouched);
    return trace;
  }

  TestDirectory directory_{true};
  plat::ModuleHandle module_ = nullptr;
  CreateTraceObjectFn create_ = nullptr;
};

TEST_F(TraceModuleTest, RefusesOtherInterfaceVersions) {
  // 5 and 7 are the neighbours of 6, the version the other tests create with.
  EXPECT_EQ(Create(5, trace_output::File, "Log\\trace.txt"), nullptr);
  EXPECT_EQ(Create(7, trace_output::File, "Log\\trace.txt"), nullptr);
}

TEST_F(TraceModuleTest, FailsOnlyWhenTheFileItNeedsCannotBeOpened) {
  EXPECT_EQ(Create(6, trace_output::File, "Missing\\trace.txt"), nullptr);
  EXPECT_FALSE(directory_.Exists("Missing"));
  // The same unusable path does not matter when only the echo is asked for, as no file is needed
  // then.
  ITrace* echoOnly = Create(6, trace_output::StandardError, "Missing\\trace.txt");
  ASSERT_NE(echoOnly, nullptr);
  echoOnly->Release();
}

TEST_F(TraceModuleTest, AppendsOneStampedUtf8LinePerWrite) {
  // An existing line shows that the file is appended to, not emptied.
  directory_.Write("Log/trace.txt", "kept\n");
  // Spelled in another case and with a backslash, the name must still reach Log/trace.txt.
  ITrace* trace = Create(6, trace_output::File, "log\\TRACE.txt");
  ASSERT_NE(trace, nullptr);
  // The text's own line end must not add an empty line: four writes and the kept line make exactly
  // five.
  trace->WriteLine("first\r\n", 0xFF0000, 9, 0, 1, 1);
  trace->WriteMessage("出错", 0x7B0092, 9, 0, 1, 0);
  // A message with lineEnd 0 is still closed, so the next write starts a stamped line of its own.
  trace->WriteMessage("continued?", 0xFF0000, 9, 0, 1, 0);
  trace->WriteLine("", 0xFF0000, 9, 0, 1, 1);
  trace->Release();

  const auto lines = ReadLines(directory_ / "Log" / "trace.txt");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "kept");
  std::vector<std::string> texts;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string_view text;
    ASSERT_TRUE(SplitStampedLine(lines[i], text)) << lines[i];
    texts.emplace_back(text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"first", Utf8(u8"出错"), "continued?", ""}));
}

TEST_F(TraceModuleTest, FlagOneEchoesEachLineToStandardError) {
  ITrace* trace = Create(6, 11, "Log\\trace.txt");
  ASSERT_NE(trace, nullptr);
  ::testing::internal::CaptureStderr();
  trace->WriteLine("出错\n", 0xFF0000, 9, 0, 1, 1);
  const std::string output = ::testing::internal::GetCapturedStderr();
  trace->Release();

  const auto lines = ReadLines(directory_ / "Log" / "trace.txt");
  ASSERT_EQ(lines.size(), 1u);
  // The echo is the file's line byte for byte, stamp included, plus one "\n".
  EXPECT_EQ(output, lines[0] + "\n");
  std::string_view text;
  ASSERT_TRUE(SplitStampedLine(lines[0], text)) << lines[0];
  EXPECT_EQ(text, Utf8(u8"出错"));
}

}  // namespace
}  // namespace velmora::test
