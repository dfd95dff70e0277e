#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "interfaces/LoginProxy.h"
#include "login/LoginInfo.h"
#include "tests/login/LoginTestSupport.h"
#include "tests/support/ModuleLibrary.h"

namespace velmora::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::StartsWith;

// The ticket settings of the proxy stand-in; keys left out make their items fail.
std::string Ticket(const std::string& keys) { return "[Ticket]\n" + keys; }

// The account number is the largest unsigned 32-bit value, and the signature mixes cases and
// blanks: "A1 b2 C3" must arrive as the three bytes A1 B2 C3.
const std::string kFullTicket = Ticket(
    "AccountNumber=4294967295\n"
    "SignatureTime=1700000000\n"
    "GameSignature=A1 b2 C3\n"
    "CafeSignature=cafe-signature\n"
    "PlatformText=orbit\n");

class LoginTicketTest : public LoginDirectoryTest {
 protected:
  // Starts from -1, which no test expects, so a fetch that never assigned the code cannot pass for
  // success. Each call replaces errors_.
  int Fetch() {
    int code = -1;
    errors_ = CapturedStandardError([&] { code = login_.FetchLoginTicket(); });
    return code;
  }

  // Two pointers in the braces select the vector's iterator range constructor, not a list of two
  // elements. A length of 0 gives an empty vector.
  std::vector<std::uint8_t> GameSignature() const {
    std::int32_t length = -1;
    const std::uint8_t* bytes = login_.GetGameSignature(&length);
    return {bytes, bytes + length};
  }

  CLoginInfo login_;
  std::string errors_;
};

struct FailureCase {
  // Also becomes the suffix of the test name, so it has to be unique and made of characters
  // GoogleTest accepts there.
  const char* name;
  std::string ticket;
  int code;
  const char* traceLine;
};

// Found by GoogleTest through argument-dependent lookup, so a failing case is reported by its
// name.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

// The fixture already brings in ::testing::Test, so only the parameter interface is added;
// TestWithParam would add a second Test base.
class TicketFailureTest : public LoginTicketTest,
                          public ::testing::WithParamInterface<FailureCase> {};

TEST_P(TicketFailureTest, StopsWithCodeAndTraceLine) {
  InstallLoginProxy();
  directory_.Write("MarloProxy.ini", GetParam().ticket);
  EXPECT_EQ(Fetch(), GetParam().code);
  // Compares the whole output, so a fetch that went on after the failing item and traced a second
  // line would not pass.
  EXPECT_EQ(errors_, DebuggerTraceLine(GetParam().traceLine));
}

// Each ticket answers the items ahead of the one meant to fail, so the codes also pin the order of
// the requests. Code 5 covers both signature steps and the trace tells them apart: with neither
// length nor bytes it says Len:0, with GameSignatureLength=7 but no bytes it says Len:7. "12x"
// shows that a number followed by other characters is refused as a whole.
INSTANTIATE_TEST_SUITE_P(
    Items, TicketFailureTest,
    ::testing::Values(
        FailureCase{"Initialize", Ticket("Initialize=0\nAccountNumber=1\n"), 1,
                    "Failed to Initialize sigbroker!\n"},
        FailureCase{"AccountNumber", Ticket("SignatureTime=2\n"), 2,
                    "Failed to Get Orbit Number!\n"},
        FailureCase{"AccountNumberNotANumber", Ticket("AccountNumber=12x\n"), 2,
                    "Failed to Get Orbit Number!\n"},
        FailureCase{"SignatureTime", Ticket("AccountNumber=1\n"), 3,
                    "Failed to Get GAMESIGNATURE TIME!\n"},
        FailureCase{"SignatureLength", Ticket("AccountNumber=1\nSignatureTime=2\n"), 5,
                    "Get Game Signature Failed! Len:0\n"},
        FailureCase{"SignatureBytes",
                    Ticket("AccountNumber=1\nSignatureTime=2\nGameSignatureLength=7\n"), 5,
                    "Get Game Signature Failed! Len:7\n"},
        // A length beyond the 128 signature bytes cannot describe the signature.
        FailureCase{"SignatureLengthBeyondBuffer",
                    Ticket("AccountNumber=1\nSignatureTime=2\nGameSignatureLength=129\n"
                           "GameSignature=0102\n"),
                    5, "Get Game Signature Failed! Len:129\n"},
        FailureCase{"CafeSignature",
                    Ticket("AccountNumber=1\nSignatureTime=2\nGameSignature=0A0B\n"), 6,
                    "Get Netbar Signature Failed! \n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginTicketTest, StoresTheTicket) {
  InstallLoginProxy();
  directory_.Write("MarloProxy.ini", kFullTicket);
  // Asserted, because the getters below say nothing about the ticket after a failed fetch.
  ASSERT_EQ(Fetch(), 0);
  EXPECT_EQ(errors_, "");

  EXPECT_STREQ(login_.GetAccountNumber(), "4294967295");
  EXPECT_STREQ(login_.GetSignatureTime(), "1700000000");
  EXPECT_THAT(GameSignature(), ElementsAre(0xA1, 0xB2, 0xC3));
  std::int32_t copyLength = -1;
  // This compares addresses, not contents: both getters have to return the same pointer. It also
  // shows that a null length pointer is accepted.
  EXPECT_EQ(login_.GetGameSignatureCopy(&copyLength), login_.GetGameSignature(nullptr));
  EXPECT_EQ(copyLength, 3);

  std::int32_t cafeLength = -1;
  // The two lengths count differently: "cafe-signature" has 14 characters and reports 15, while
  // "orbit" reports its plain 5.
  EXPECT_STREQ(reinterpret_cast<const char*>(login_.GetCafeBlock(&cafeLength)), "cafe-signature");
  EXPECT_EQ(cafeLength, 15);  // the terminator counts
  std::int32_t textLength = -1;
  EXPECT_STREQ(login_.GetPlatformText(&textLength), "orbit");
  EXPECT_EQ(textLength, 5);
  EXPECT_EQ(login_.IsPlatformLaunch(), 1);

  EXPECT_EQ(login_.GetExtraValue(), 0);
  std::int32_t extraLength = -1;
  // The extra block is empty but not null: with length 0 its first byte can still be read and is
  // 0.
  const std::uint8_t* extra = login_.GetExtraBlock(&extraLength);
  EXPECT_EQ(extraLength, 0);
  EXPECT_EQ(extra[0], 0);
}

// The cafe signature keeps 511 of its 600 characters and reports 512 with the terminator; the
// platform text keeps 255 of 300 and reports 255 without it. Comparing the pointers as C strings
// also proves that both cut texts are terminated.
TEST_F(LoginTicketTest, CutsLongTextsToTheirBuffers) {
  InstallLoginProxy();
  const std::string longCafe(600, 'c');
  const std::string longText(300, 'p');
  directory_.Write("MarloProxy.ini",
                   Ticket("AccountNumber=0\nSignatureTime=0\nGameSignature=00\nCafeSignature=" +
                          longCafe + "\nPlatformText=" + longText + "\n"));
  ASSERT_EQ(Fetch(), 0);
  std::int32_t cafeLength = -1;
  EXPECT_EQ(reinterpret_cast<const char*>(login_.GetCafeBlock(&cafeLength)),
            longCafe.substr(0, 511));
  EXPECT_EQ(cafeLength, 512);
  std::int32_t textLength = -1;
  EXPECT_EQ(login_.GetPlatformText(&textLength), longText.substr(0, 255));
  EXPECT_EQ(textLength, 255);
}

// Length 0 alone is no failure. The "SignatureLength" case also ends at Len:0, but there no bytes
// are delivered; here AABB is, so the fetch goes on and stores an empty signature.
TEST_F(LoginTicketTest, SignatureLengthZeroWithBytesDeliveredSucceeds) {
  InstallLoginProxy();
  directory_.Write("MarloProxy.ini",
                   Ticket("AccountNumber=1\nSignatureTime=2\nGameSignatureLength=0\n"
                          "GameSignature=AABB\nCafeSignature=c\nPlatformText=t\n"));
  EXPECT_EQ(Fetch(), 0);
  EXPECT_EQ(errors_, "");
  EXPECT_TRUE(GameSignature().empty());
}

// The platform text is the last item: its failure is no error, it only clears the flag.
TEST_F(LoginTicketTest, MissingPlatformTextClearsThePlatformFlag) {
  InstallLoginProxy();
  directory_.Write("MarloProxy.ini",
                   Ticket("AccountNumber=1\nSignatureTime=2\nGameSignature=01\nCafeSignature=c\n"));
  // Turns the platform flag on first, so that the 0 at the end shows the fetch clearing it and not
  // merely its starting value.
  ASSERT_EQ(login_.CheckCommandLine("-q 1"), 1);
  EXPECT_EQ(Fetch(), 0);
  EXPECT_EQ(errors_, "");
  std::int32_t textLength = -1;
  EXPECT_STREQ(login_.GetPlatformText(&textLength), "");
  EXPECT_EQ(textLength, 0);
  EXPECT_EQ(login_.IsPlatformLaunch(), 0);
}

// Auto-login takes the fixed test ticket: a proxy that can neither initialise nor answer
// any item would otherwise fail the fetch.
TEST_F(LoginTicketTest, AutoLoginStoresTestValuesWithoutItemRequests) {
  InstallLoginProxy();
  directory_.Write("MarloProxy.ini", Ticket("Initialize=0\n"));
  // Has to come before the fetch, which then takes the fixed ticket instead of asking the proxy.
  ASSERT_EQ(login_.CheckCommandLine("-q Zephyrcanto"), 1);
  EXPECT_EQ(Fetch(), 0);
  EXPECT_EQ(errors_, "");

  EXPECT_STREQ(login_.GetAccountNumber(), "9999");
  EXPECT_STREQ(login_.GetSignatureTime(), "0");
  // The fixed signature is one zero byte, not an empty signature.
  EXPECT_THAT(GameSignature(), ElementsAre(0));
  std::int32_t cafeLength = -1;
  EXPECT_EQ(login_.GetCafeBlock(&cafeLength)[0], 0);
  EXPECT_EQ(cafeLength, 1);
  std::int32_t textLength = -1;
  EXPECT_STREQ(login_.GetPlatformText(&textLength), "");
  // The fixed ticket reports length 1 for an empty text, unlike a fetched ticket, where a missing
  // text reports 0.
  EXPECT_EQ(textLength, 1);
  EXPECT_EQ(login_.IsPlatformLaunch(), 1);
}

// No proxy is installed, so loading fails with Windows error 126, module not found, which the
// first box shows. Only the start of the output is compared, as the third box goes on with an
// error code the test leaves open.
TEST_F(LoginTicketTest, MissingLibraryShowsAllThreeBoxes) {
  EXPECT_EQ(Fetch(), 100);
  EXPECT_THAT(errors_,
              StartsWith(MessageBoxLine(u8"Orbit登录组件加载失败1，错误码:126,请联系GM寻求解决。") +
                         MessageBoxLine(u8"Orbit登录组件加载失败2，请联系GM寻求解决") +
                         "messagebox: Velmora | " + Utf8(u8"Orbit登录组件加载失败3，错误码:")));
}

// Here a library is found and loaded, so the first box, which reports the load error, must not
// appear.
TEST_F(LoginTicketTest, LibraryWithoutInvokeShowsBoxesTwoAndThree) {
  InstallLoginProxy("iigw_client_api.dll");
  EXPECT_EQ(Fetch(), 100);
  EXPECT_THAT(errors_,
              StartsWith(MessageBoxLine(u8"Orbit登录组件加载失败2，请联系GM寻求解决") +
                         "messagebox: Velmora | " + Utf8(u8"Orbit登录组件加载失败3，错误码:")));
}

// The stand-in itself: only version 1382 gets a proxy, and a byte item never goes past the
// capacity it is given.
TEST_F(LoginTicketTest, ProxyStandInKeepsToTheCapacity) {
  InstallLoginProxy();
  directory_.Write("MarloProxy.ini", Ticket("CafeSignature=abcdefgh\nGameSignature=0102030405\n"));
  const ModuleLibrary library = ModuleLibrary::At(directory_ / "MarloProxy.dll");
  ASSERT_TRUE(library.IsLoaded());
  const auto invoke = library.Export<InvokeSigbrokerFn>("Invoke");
  ASSERT_NE(invoke, nullptr);

  // A non-null marker that is never dereferenced: finding null afterwards proves that the refused
  // call wrote to the pointer.
  ISigbroker* proxy = reinterpret_cast<ISigbroker*>(1);
  invoke(kSigbrokerVersion + 1, &proxy);
  EXPECT_EQ(proxy, nullptr);
  invoke(kSigbrokerVersion, &proxy);
  ASSERT_NE(proxy, nullptr);

  std::array<char, 8> buffer;
  buffer.fill('#');
  // The length goes in as the capacity and comes back as the bytes written. With 4, "abcdefgh" is
  // cut to "abcd" without a terminator, and the '#' filling shows that nothing follows it.
  std::uint32_t length = 4;
  EXPECT_NE(proxy->GetBytes(ticket_item::CafeSignature, buffer.data(), &length), 0);
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(std::string(buffer.data(), buffer.size()), "abcd####");

  std::array<std::uint8_t, 8> signature{};
  length = 8;
  EXPECT_NE(proxy->GetBytes(ticket_item::GameSignature, signature.data(), &length), 0);
  EXPECT_EQ(length, 5u);
  EXPECT_THAT(signature, ElementsAreArray({1, 2, 3, 4, 5, 0, 0, 0}));
  std::uint8_t signatureLength = 0;
  length = 1;
  EXPECT_NE(proxy->GetBytes(ticket_item::GameSignatureLength, &signatureLength, &length), 0);
  EXPECT_EQ(signatureLength, 5);
  // The proxy's code lives in the library, so it is released before library goes out of scope.
  proxy->Release();
}

}  // namespace
}  // namespace velmora::test
