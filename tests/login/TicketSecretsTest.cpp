// A program of its own: it attaches a real trace object to the process-wide trace holder.

#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "diag/TraceLine.h"
#include "interfaces/Trace.h"
#include "interfaces/TraceHelper.h"
#include "login/LoginInfo.h"
#include "tests/login/LoginTestSupport.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

using ::testing::HasSubstr;
using ::testing::Not;

// The values below as they could show: decimal, hex either case, the raw signature bytes.
const std::vector<std::string> kSecrets = {
    "3141592653",       "2718281828",        "DEADBEEFC0FFEE",       "deadbeefc0ffee",
    "\xDE\xAD\xBE\xEF", "cafe-secret-Xyzzy", "platform-secret-Plugh"};

const std::string kSecretKeys =
    "AccountNumber=3141592653\n"
    "SignatureTime=2718281828\n"
    "GameSignature=DEADBEEFC0FFEE\n";

class TicketSecretsTest : public LoginDirectoryTest {
 protected:
  void SetUp() override {
    InstallLoginProxy();
    fs::copy_file(fs::path(VELMORA_BIN_DIR) / "Trace.dll", directory_ / "Trace.dll");
    fs::create_directory(directory_ / "Log");
    // The trace writes to its file and echoes every line to standard error.
    ASSERT_TRUE(trace_.Create(trace_output::File | trace_output::StandardError, nullptr, 0,
                              "Log\\trace.txt", 0));
    g_TraceHelper.Attach(trace_.GetTrace());
  }

  // Fetches the ticket with the proxy's settings and returns what reached standard error.
  std::string FetchWith(const std::string& ticket, int expectedCode) {
    directory_.Write("MarloProxy.ini", "[Ticket]\n" + ticket);
    CLoginInfo login;
    int code = -1;
    const std::string errors = CapturedStandardError([&] { code = login.FetchLoginTicket(); });
    EXPECT_EQ(code, expectedCode);
    return errors;
  }

  // Outlives the test: the process-wide holder keeps borrowing its object.
  static inline ITraceHelper trace_;
};

TEST_F(TicketSecretsTest, SecretsReachNeitherTraceNorStandardError) {
  std::string errors = FetchWith(kSecretKeys +
                                     "CafeSignature=cafe-secret-Xyzzy\n"
                                     "PlatformText=platform-secret-Plugh\n",
                                 0);
  errors += FetchWith(kSecretKeys + "GameSignatureLength=200\n", 5);
  errors += FetchWith(kSecretKeys + "PlatformText=platform-secret-Plugh\n", 6);
  const std::string traceFile = ReadFileBytes(directory_ / "Log" / "trace.txt");

  // The failures did reach the trace, by both ways.
  EXPECT_THAT(traceFile, HasSubstr("Get Game Signature Failed! Len:200"));
  EXPECT_THAT(traceFile, HasSubstr("Get Netbar Signature Failed!"));
  EXPECT_THAT(errors, HasSubstr("Get Netbar Signature Failed!"));
  for (const std::string& secret : kSecrets) {
    EXPECT_THAT(traceFile, Not(HasSubstr(secret)));
    EXPECT_THAT(errors, Not(HasSubstr(secret)));
  }
}

}  // namespace
}  // namespace velmora::test
