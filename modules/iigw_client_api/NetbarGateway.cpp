// Stand-in for the internet-café gateway. It serves request kind 60 on port 9000 from the
// settings file ".\\iigw_client_api.ini" in the current directory, section "Netbar":
//   Address the gateway's address (default: any address is answered)
//   Result  the result to give, 0 for success (default 0)
//   Info    the café's information, as text (default empty)
//   Length  the length to report (default: the length of Info); it may be larger than the
//           caller's buffer, which still receives no more than its capacity
// On failure the error text names the cause.

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>

#include "interfaces/CafeGateway.h"
#include "platform/Settings.h"

namespace {

constexpr const char* kSettingsFile = ".\\iigw_client_api.ini";
constexpr const char* kSection = "Netbar";

constexpr int kServedRequest = 60;
constexpr int kServedPort = 9000;

constexpr int kBadRequest = 1001;
constexpr int kBadPort = 1002;
constexpr int kBadArgument = 1003;
constexpr int kNoGateway = 1004;

constexpr int kLengthNotGiven = INT_MIN;

int Fail(int code, const char* message, char* errorText, int errorTextSize) {
  if (errorText != nullptr && errorTextSize > 0) {
    std::snprintf(errorText, static_cast<std::size_t>(errorTextSize), "%s (%d)", message, code);
  }
  return code;
}

}  // namespace

CAFE_GATEWAY_API int INFOGW_api_req_netbar_lv(int request, int port, const char* gatewayAddress,
                                              unsigned char* output, int* length, char* errorText,
                                              int errorTextSize) {
  if (request != kServedRequest)
    return Fail(kBadRequest, "unknown request kind", errorText, errorTextSize);
  if (port != kServedPort)
    return Fail(kBadPort, "no gateway on this port", errorText, errorTextSize);
  if (gatewayAddress == nullptr || output == nullptr || length == nullptr) {
    return Fail(kBadArgument, "missing argument", errorText, errorTextSize);
  }

  std::array<char, 256> address{};
  plat::ReadProfileString(kSection, "Address", gatewayAddress, address.data(),
                          static_cast<std::uint32_t>(address.size()), kSettingsFile);
  if (std::strcmp(address.data(), gatewayAddress) != 0) {
    return Fail(kNoGateway, "no gateway at this address", errorText, errorTextSize);
  }

  const int result = plat::ReadProfileInt(kSection, "Result", 0, kSettingsFile);
  if (result != 0) return Fail(result, "gateway refused the request", errorText, errorTextSize);

  std::array<char, 2048> info{};
  const auto infoLength = static_cast<int>(plat::ReadProfileString(
      kSection, "Info", "", info.data(), static_cast<std::uint32_t>(info.size()), kSettingsFile));
  const int capacity = std::max(*length, 0);
  std::memcpy(output, info.data(), static_cast<std::size_t>(std::min(infoLength, capacity)));

  const int reported = plat::ReadProfileInt(kSection, "Length", kLengthNotGiven, kSettingsFile);
  *length = reported == kLengthNotGiven ? infoLength : reported;
  return 0;
}
