#include <array>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "interfaces/CafeGateway.h"
#include "login/LoginInfo.h"
#include "tests/login/LoginTestSupport.h"

namespace velmora::test {
namespace {

class NetbarInfoTest : public LoginDirectoryTest {
 protected:
  void Gateway(const std::string& keys) const {
    directory_.Write("iigw_client_api.ini", "[Netbar]\n" + keys);
  }

  int Request() {
    int result = -1;
    errors_ = CapturedStandardError([&] { result = login_.RequestNetbarInfo(); });
    return result;
  }

  // Built from the reported length and not up to the first zero, so padding inside the block stays
  // visible to the comparisons.
  std::string CafeBlock() const {
    std::int32_t length = -1;
    const std::uint8_t* bytes = login_.GetCafeBlock(&length);
    return {reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)};
  }

  CLoginInfo login_;
  std::string errors_;
};

// Result=7 makes a real request fail, as GatewayErrorIsTraced shows, so a result of 1 with an
// empty block means the gateway was not asked.
TEST_F(NetbarInfoTest, PlatformLaunchAsksNothing) {
  Gateway("Result=7\n");
  ASSERT_EQ(login_.CheckCommandLine("-q 1"), 1);
  EXPECT_EQ(Request(), 1);
  EXPECT_EQ(errors_, "");
  EXPECT_EQ(CafeBlock(), "");
}

TEST_F(NetbarInfoTest, StoresTheInformation) {
  Gateway("Address=10.1.1.1\nInfo=netbar-level-3\n");
  EXPECT_EQ(Request(), 1);
  EXPECT_EQ(errors_, "");
  EXPECT_EQ(CafeBlock(), "netbar-level-3");
}

TEST_F(NetbarInfoTest, GatewayAddressIsASetting) {
  directory_.Write("config.ini", "[Option]\nCafeGatewayAddress=192.168.7.1\n");
  Gateway("Address=192.168.7.1\nInfo=moved\n");
  EXPECT_EQ(Request(), 1);
  EXPECT_EQ(CafeBlock(), "moved");
}

TEST_F(NetbarInfoTest, GatewayErrorIsTraced) {
  Gateway("Result=7\nInfo=ignored\n");
  EXPECT_EQ(Request(), 0);
  EXPECT_EQ(errors_, DebuggerTraceLine(Utf8(u8"获取网吧信息失败:err=7\n")));
  EXPECT_EQ(CafeBlock(), "");
}

// The reported length decides, not the text: three bytes announced as 513 are refused, while 512
// still passes in the next test.
TEST_F(NetbarInfoTest, LengthAbove512IsRefused) {
  Gateway("Info=abc\nLength=513\n");
  EXPECT_EQ(Request(), 0);
  EXPECT_EQ(errors_, DebuggerTraceLine(Utf8(u8"网吧信息过长:len=513\n")));
  EXPECT_EQ(CafeBlock(), "");
}

// Whatever length the gateway reports, no more than its 256-byte buffer is copied.
TEST_F(NetbarInfoTest, CopiesAtMost256Bytes) {
  const std::string info(300, 'n');
  Gateway("Info=" + info + "\n");
  EXPECT_EQ(Request(), 1);
  EXPECT_EQ(CafeBlock(), info.substr(0, 256));

  // Length 512 is within the limit, yet only 256 bytes are stored: the 5 of "short" and 251 zeros.
  Gateway("Info=short\nLength=512\n");
  EXPECT_EQ(Request(), 1);
  EXPECT_EQ(CafeBlock(), "short" + std::string(251, '\0'));
  EXPECT_EQ(errors_, "");
}

// The stand-in serves request kind 60 on port 9000 only, explains its refusals and never
// writes past the capacity it is given.
TEST_F(NetbarInfoTest, GatewayStandInChecksItsRequest) {
  Gateway("Info=abcdefgh\n");
  std::array<unsigned char, 8> output{};
  std::array<char, 64> errorText{};
  int length = 4;
  EXPECT_NE(INFOGW_api_req_netbar_lv(61, 9000, "10.1.1.1", output.data(), &length, errorText.data(),
                                     static_cast<int>(errorText.size())),
            0);
  EXPECT_STRNE(errorText.data(), "");
  // Cleared so that the text of the first refusal cannot satisfy the check on the second.
  errorText.fill('\0');
  EXPECT_NE(INFOGW_api_req_netbar_lv(60, 9001, "10.1.1.1", output.data(), &length, errorText.data(),
                                     static_cast<int>(errorText.size())),
            0);
  EXPECT_STRNE(errorText.data(), "");
  // Four bytes are there but only 3 are announced: the terminator must land at index 2 and the '#'
  // at index 3 must survive.
  std::array<char, 4> shortErrorText;
  shortErrorText.fill('#');
  EXPECT_NE(INFOGW_api_req_netbar_lv(60, 9001, "10.1.1.1", output.data(), &length,
                                     shortErrorText.data(), 3),
            0);
  EXPECT_EQ(shortErrorText[2], '\0');
  EXPECT_EQ(shortErrorText[3], '#');

  ASSERT_EQ(INFOGW_api_req_netbar_lv(60, 9000, "10.1.1.1", output.data(), &length, errorText.data(),
                                     static_cast<int>(errorText.size())),
            0);
  // The gateway reports the full 8 bytes although the capacity of 4 let only "abcd" through. The
  // refused calls shared this variable, so they must have left it at 4.
  EXPECT_EQ(length, 8);
  EXPECT_EQ(std::string(output.begin(), output.end()), std::string("abcd\0\0\0\0", 8));
}

}  // namespace
}  // namespace velmora::test
