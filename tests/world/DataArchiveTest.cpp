/*
 * Checks an archive that reads and writes through one position in a caller's buffer, and above all
 * what an overlong write does: it copies nothing, returns 0, starts the alarm agent and leaves a
 * dump, after which the archive can still be used. The fixture's two checks look at the agent's
 * record and the log directory inside the test's own directory, so they must follow the archive
 * calls they judge. Two tests do without the fixture: one pins the byte layout of the message
 * header, the other takes the agent away.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Environment.h"
#include "platform/Modules.h"
#include "platform/Processes.h"
#include "tests/diag/CrashTestSupport.h"
#include "tests/support/TestDirectory.h"
#include "world/DataArchive.h"

namespace {

namespace fs = std::filesystem;
using velmora::test::ReadFileBytes;

// Says that a message exceeds the maximum length, that data may be lost and that a dump is being
// made. It has to equal the archive's own text byte for byte, because the agent's whole argument
// is compared.
constexpr const char* kOverlongText =
    "消息长度超过最大消息长度，可能造成数据丢失,生成dmp,请尽快分析";

// Each test in a directory of its own, with the stand-in agent as "C:\\win-agent\\...".
class DataArchiveTest : public ::testing::Test {
 protected:
  // The environment belongs to the process, so TearDown takes the value back; otherwise it would
  // reach the tests that run afterwards.
  void SetUp() override { plat::SetEnvironment("VELMORA_DRIVE_C", VELMORA_AGENT_DRIVE); }
  void TearDown() override { plat::SetEnvironment("VELMORA_DRIVE_C", nullptr); }

  // A record that was never written reads as an empty string, which is how ExpectQuiet sees that
  // no agent ran.
  std::string AgentRecord() const { return ReadFileBytes(directory_ / "AgentCommandLines.txt"); }

  std::vector<fs::path> Dumps() const {
    std::vector<fs::path> dumps;
    std::error_code error;
    // With an error code the iterator does not throw when log/ is missing but is at its end at
    // once, so no directory counts as no dumps.
    for (const auto& entry : fs::directory_iterator(directory_ / "log", error)) {
      dumps.push_back(entry.path());
    }
    return dumps;
  }

  // Reports and dumps nothing.
  void ExpectQuiet() const {
    EXPECT_EQ(AgentRecord(), "");
    EXPECT_TRUE(Dumps().empty());
  }

  // The agent was told once, with the code and the message after the executable's name,
  // and one dump named after the archive is in log/.
  void ExpectReportedAndDumped() const {
    // The archive waits a second for the agent; a slow machine may need longer.
    const std::string record = velmora::test::WaitForLines(directory_ / "AgentCommandLines.txt");
    // Must stop the test here, since back() on an empty string is undefined.
    ASSERT_FALSE(record.empty()) << "the agent was not started";
    ASSERT_EQ(record.back(), '\n');
    // Each start writes one line, so the first line break has to be the last character; an earlier
    // one means a second start.
    EXPECT_EQ(record.find('\n'), record.size() - 1) << "one start only: " << record;
    const std::string program = fs::path(plat::ExecutablePath()).filename().string();
    const std::vector<std::string> expected = {"C:\\win-agent\\agentRepStr.exe", "872877",
                                               "[" + program + "]" + kOverlongText};
    // The final line break, checked above, is cut off before splitting. Comparing the split
    // arguments leaves the quoting in the record open.
    EXPECT_EQ(plat::SplitCommandLine(record.substr(0, record.size() - 1)), expected);

    const std::vector<fs::path> dumps = Dumps();
    // Has to be an assertion because front() below needs an element.
    ASSERT_EQ(dumps.size(), 1u);
    const std::string name = dumps.front().filename().string();
    EXPECT_TRUE(name.starts_with("CDataArchive_") && name.ends_with(".dmp")) << name;
    std::string failure;
    // A file with the right name is not enough: it must also parse as a minidump.
    EXPECT_TRUE(velmora::test::ReadMinidump(dumps.front(), failure).has_value()) << failure;
  }

  // Entering the directory matters, because the log/ directory of the dumps is looked for inside
  // it.
  velmora::test::TestDirectory directory_{true};
};

TEST_F(DataArchiveTest, WriteOfExactlyTheRoomLeftFillsTheBuffer) {
  std::array<std::uint8_t, 8> buffer{};
  CDataArchive archive(buffer.data(), static_cast<int>(buffer.size()));
  const std::uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(archive.Write(bytes, 3), 1);
  // GetBuffer gives the current position, not the start of the buffer: three bytes on after the
  // first write.
  EXPECT_EQ(archive.GetBuffer(), buffer.data() + 3);
  EXPECT_EQ(archive.Write(bytes + 3, 5), 1);
  EXPECT_EQ(archive.GetLeftBufferLen(), 0);
  EXPECT_EQ(archive.GetBufferOffset(), 8);
  EXPECT_EQ(std::memcmp(buffer.data(), bytes, 8), 0);
  ExpectQuiet();
}

TEST_F(DataArchiveTest, OneByteOverAlarmsTheAgentDumpsAndGoesOn) {
  std::array<std::uint8_t, 8> buffer{};
  CDataArchive archive(buffer.data(), static_cast<int>(buffer.size()));
  const std::uint8_t bytes[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  ASSERT_EQ(archive.Write(bytes, 4), 1);
  // Four of the eight bytes are used, so a write of five is one too many.
  EXPECT_EQ(archive.Write(bytes, 5), 0);
  EXPECT_EQ(archive.GetBufferOffset(), 4) << "nothing copied, the position unchanged";
  // The first byte that a partial copy would have touched; it would then hold 1.
  EXPECT_EQ(buffer[4], 0);
  ExpectReportedAndDumped();
  // The game goes on with the archive as it was.
  EXPECT_EQ(archive.Write(bytes, 4), 1);
  EXPECT_EQ(archive.GetLeftBufferLen(), 0);
}

TEST_F(DataArchiveTest, ArchiveWithoutBufferHasNoRoomAndItsFirstWriteIsReported) {
  const std::uint8_t byte = 7;
  std::array<std::uint8_t, 4> buffer{};
  // A zero or negative length means no room, even with a real buffer behind it.
  for (const int length : {0, -1}) {
    CDataArchive archive(buffer.data(), length);
    EXPECT_EQ(archive.GetLeftBufferLen(), 0);
  }
  // A null buffer outweighs the stated length of 16. Only this archive is written to, so exactly
  // one report is expected.
  CDataArchive archive(nullptr, 16);
  EXPECT_EQ(archive.GetLeftBufferLen(), 0);
  EXPECT_EQ(archive.GetBuffer(), nullptr);
  EXPECT_EQ(archive.Write(&byte, 1), 0);
  ExpectReportedAndDumped();
}

TEST_F(DataArchiveTest, NothingToWriteOrAShortReadFailsQuietly) {
  std::array<std::uint8_t, 4> buffer{};
  CDataArchive archive(buffer.data(), static_cast<int>(buffer.size()));
  const std::uint8_t bytes[4] = {};
  EXPECT_EQ(archive.Write(bytes, 0), 0);
  EXPECT_EQ(archive.Write(bytes, -3), 0);
  // A null source fails like an empty write: returned as 0 but not reported, although two bytes
  // would fit.
  EXPECT_EQ(archive.Write(nullptr, 2), 0);
  std::uint8_t out[8] = {};
  // Five bytes are asked of a capacity of four. Unlike an overlong write, this raises no alarm and
  // leaves the position at 0.
  EXPECT_EQ(archive.Read(out, 5), 0);
  EXPECT_EQ(archive.Read(nullptr, 1), 0);
  EXPECT_EQ(archive.Read(out, 0), 0);
  EXPECT_EQ(archive.GetBufferOffset(), 0);
  ExpectQuiet();
}

TEST_F(DataArchiveTest, ReadGivesBackWhatWasWritten) {
  std::array<std::uint8_t, 16> buffer{};
  CDataArchive writer(buffer.data(), static_cast<int>(buffer.size()));
  const MessageHeader header(server_message::MapChangeReady);
  const std::int32_t value = -42;
  ASSERT_EQ(writer.Write(&header, sizeof header), 1);
  ASSERT_EQ(writer.Write(&value, sizeof value), 1);

  // The reader's capacity is what was written, not the 16 bytes of the buffer, so its end falls
  // right after the value and one more byte cannot be read.
  CDataArchive reader(buffer.data(), writer.GetBufferOffset());
  MessageHeader readHeader;
  std::int32_t readValue = 0;
  EXPECT_EQ(reader.Read(&readHeader, sizeof readHeader), 1);
  EXPECT_EQ(reader.Read(&readValue, sizeof readValue), 1);
  EXPECT_EQ(readHeader.m_wMessageId, server_message::MapChangeReady);
  EXPECT_EQ(readValue, -42);
  EXPECT_EQ(reader.Read(&readValue, 1), 0);
  ExpectQuiet();
}

TEST_F(DataArchiveTest, SeekAndSeekToStayWithinZeroAndTheCapacity) {
  std::array<std::uint8_t, 10> buffer{};
  CDataArchive archive(buffer.data(), 10);
  struct Move {
    bool absolute;
    int argument;
    int result;
    int positionAfter;
  };
  // The rows depend on their order, as each starts where the previous one ended. Seek returns the
  // position before the move (6 from position 4 gives 4 and ends at 10), SeekTo returns 0, and
  // both return -1 without moving when the target lies outside 0 to 10. The end itself is allowed.
  const Move moves[] = {
      {false, -1, -1, 0},      {true, 10, 0, 10}, {true, 11, -1, 10}, {false, 1, -1, 10},
      {false, -10, 10, 0},     {true, -1, -1, 0}, {true, 4, 0, 4},    {false, INT_MAX, -1, 4},
      {false, INT_MIN, -1, 4}, {false, 6, 4, 10}, {false, 0, 10, 10},
  };
  for (const Move& move : moves) {
    const int result = move.absolute ? archive.SeekTo(move.argument) : archive.Seek(move.argument);
    EXPECT_EQ(result, move.result) << (move.absolute ? "SeekTo " : "Seek ") << move.argument;
    EXPECT_EQ(archive.GetBufferOffset(), move.positionAfter);
  }
}

TEST_F(DataArchiveTest, HugeLengthIsAnOverlongWriteNotAnOverflow) {
  std::array<std::uint8_t, 16> buffer{};
  CDataArchive archive(buffer.data(), static_cast<int>(buffer.size()));
  const std::uint8_t bytes[4] = {};
  ASSERT_EQ(archive.Write(bytes, 4), 1);
  // 4 + INT_MAX does not fit an int. A room check that added the two could wrap to a negative
  // number and let the copy run.
  EXPECT_EQ(archive.Write(bytes, INT_MAX), 0);
  EXPECT_EQ(archive.GetBufferOffset(), 4);
  ExpectReportedAndDumped();
}

TEST(MessageHeaderTest, WordsAreFiveFiveAndTheIdInLittleEndian) {
  const MessageHeader withId(server_message::LeaveGame);
  std::uint8_t bytes[6] = {};
  // Compared as raw bytes, since these words go over the wire: a changed field order, width or
  // padding would show here.
  std::memcpy(bytes, &withId, sizeof bytes);
  const std::uint8_t expected[6] = {5, 0, 5, 0, 0x2A, 0x10};  // 4138 = 0x102A
  EXPECT_EQ(std::memcmp(bytes, expected, 6), 0);
  const MessageHeader plain;
  EXPECT_EQ(plain.m_wMainType, 5);
  EXPECT_EQ(plain.m_wSubType, 0);
}

TEST(AgentAbsentTest, OverlongWriteWithoutTheAgentStillDumpsAndGoesOn) {
  velmora::test::TestDirectory directory(true);
  // Not entered: it only serves as a drive C without an agent, while the dump goes to the first
  // directory.
  velmora::test::TestDirectory emptyDrive;
  plat::SetEnvironment("VELMORA_DRIVE_C", emptyDrive.PathText().c_str());
  std::array<std::uint8_t, 2> buffer{};
  CDataArchive archive(buffer.data(), 2);
  const std::uint8_t bytes[3] = {};
  EXPECT_EQ(archive.Write(bytes, 3), 0);
  // No fixture tears this test down, so it has to take the variable back itself.
  plat::SetEnvironment("VELMORA_DRIVE_C", nullptr);
  EXPECT_TRUE(fs::exists(directory / "log"));
  // The refused three bytes left the position at 0, so two bytes still fill the buffer exactly.
  EXPECT_EQ(archive.Write(bytes, 2), 1);
}

}  // namespace
