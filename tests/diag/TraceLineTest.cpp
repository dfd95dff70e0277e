// Lines through g_TraceHelper into a trace object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diag/TraceLine.h"
#include "tests/diag/TraceTestSupport.h"

namespace velmora::test {
namespace {

// One recorded call. The text is copied, so it stays valid after the caller's buffer is gone.
struct Write {
  bool whole;  // WriteLine rather than WriteMessage
  std::string text;
  std::uint32_t colour;
  int level, reserved, show, lineEnd;
};

class RecordingTrace final : public ITrace {
 public:
  bool WriteMessage(const char* text, std::uint32_t colour, int level, int reserved, int show,
                    int lineEnd) override {
    writes.push_back({false, text, colour, level, reserved, show, lineEnd});
    return true;
  }
  bool WriteLine(const char* text, std::uint32_t colour, int level, int reserved, int show,
                 int lineEnd) override {
    writes.push_back({true, text, colour, level, reserved, show, lineEnd});
    return true;
  }
  void Release() override {}

  std::vector<Write> writes;
};

class TraceLineTest : public ::testing::Test {
 protected:
  // Routes the switchboard instead of attaching the recorder, because g_TraceHelper would keep the
  // first test's recorder for good.
  void SetUp() override { AttachedSwitchboard().Route(&recorder_); }
  // The recorder dies with the fixture while the switchboard lives on, so the route must be
  // cleared or a later line would reach a destroyed object.
  void TearDown() override { AttachedSwitchboard().Route(nullptr); }

  RecordingTrace recorder_;
};

TEST_F(TraceLineTest, WritesWholeLinesWithTheColour) {
  TraceLine("value %d of %s", 42, "x");
  TraceLineInColor(kTraceColorError, "出错");
  ASSERT_EQ(recorder_.writes.size(), 2u);
  const Write& ordinary = recorder_.writes[0];
  EXPECT_TRUE(ordinary.whole);
  EXPECT_EQ(ordinary.text, "value 42 of x");
  EXPECT_EQ(ordinary.colour, 0xFF0000u);
  EXPECT_EQ(ordinary.level, 9);
  EXPECT_EQ(ordinary.reserved, 0);
  EXPECT_EQ(ordinary.show, 1);
  EXPECT_EQ(ordinary.lineEnd, 1);
  EXPECT_EQ(recorder_.writes[1].text, "出错");
  EXPECT_EQ(recorder_.writes[1].colour, 0x7B0092u);
}

TEST_F(TraceLineTest, CutsLinesAt2047Characters) {
  // The lengths lie on both sides of the limit. Lines of 2046 and 2047 characters arrive whole
  // with their final 'z', 2048 loses just the 'z', and 3000 loses its last 953 characters.
  for (const std::size_t length : {2046u, 2047u, 2048u, 3000u}) {
    recorder_.writes.clear();
    const std::string line = std::string(length - 1, 'a') + 'z';
    TraceLine("%s", line.c_str());
    ASSERT_EQ(recorder_.writes.size(), 1u);
    EXPECT_EQ(recorder_.writes[0].text, line.substr(0, 2047)) << length;
  }
}

}  // namespace
}  // namespace velmora::test
