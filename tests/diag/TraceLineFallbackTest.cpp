// Lines written while g_TraceHelper holds no object; this program never attaches one.
#include <gtest/gtest.h>

#include <string>

#include "diag/TraceLine.h"
#include "tests/diag/TraceTestSupport.h"

namespace velmora::test {
namespace {

std::string DebugOutputOf(void (*write)()) {
  ::testing::internal::CaptureStderr();
  write();
  return ::testing::internal::GetCapturedStderr();
}

TEST(TraceLineFallbackTest, WritesTheLineAndALineEndToTheDebuggerOutput) {
  ASSERT_EQ(g_TraceHelper.GetTrace(), nullptr);
  EXPECT_EQ(DebugOutputOf([] { TraceLine("value %d of %s", 42, "x"); }), "value 42 of x\r\n");
  EXPECT_EQ(DebugOutputOf([] { TraceLineInColor(kTraceColorError, "%s", "error"); }), "error\r\n");
  EXPECT_EQ(DebugOutputOf([] { TraceLine("%s", ""); }), "\r\n");
  // GBK inside the program, UTF-8 on standard error.
  EXPECT_EQ(DebugOutputOf([] { TraceLine("出错 %d", 7); }), Utf8(u8"出错 7\r\n"));
}

TEST(TraceLineFallbackTest, CutsALongLineTo2047Characters) {
  const std::string output = DebugOutputOf([] { TraceLine("%s", std::string(3000, 'x').c_str()); });
  EXPECT_EQ(output, std::string(2047, 'x') + "\r\n");
}

}  // namespace
}  // namespace velmora::test
