/*
 * Decides from the command line whether the game may start, then gathers the login data that other
 * modules read through the accessors. CheckCommandLine sets the flags the later steps depend on:
 * FetchLoginTicket branches on the auto-login flag, and RequestNetbarInfo does its work only while
 * the platform-launch flag is 0. A complete ticket fetch overwrites that platform-launch flag, so
 * running the café request before or after it can give different results. Both steps write the
 * same café block, and the later one wins. The accessors return pointers into the object itself,
 * so rerunning a step changes what earlier callers see.
 */
#include "login/LoginInfo.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diag/TraceLine.h"
#include "interfaces/CafeGateway.h"
#include "interfaces/LoginProxy.h"
#include "platform/Files.h"
#include "platform/LastError.h"
#include "platform/MessageBox.h"
#include "platform/Modules.h"
#include "platform/Settings.h"

// Constant-initialised, so the object is ready before any dynamic initialiser in another source
// file could touch it.
constinit CLoginInfo g_LoginInfo;

namespace {

constexpr const char* kSettingsFile = ".\\config.ini";
constexpr const char* kOptionSection = "Option";
constexpr const char* kCaption = "Velmora";

constexpr std::size_t kMaxCommandLineLength = 1024;
constexpr std::size_t kMaxWords = 32;
constexpr std::size_t kMaxWordLength = 255;

// The launcher's words and the gateway's address are settings so that they can change
// without a new build; the defaults are the values the launcher and the cafés use.
constexpr const char* kDirectLaunchKey = "DirectLaunchKey";
constexpr const char* kDirectLaunchDefault = "kestrilmoundvaport";
constexpr const char* kAutoLoginKey = "AutoLoginKey";
constexpr const char* kAutoLoginDefault = "Zephyrcanto";
constexpr const char* kGatewayAddressKey = "CafeGatewayAddress";
constexpr const char* kGatewayAddressDefault = "10.1.1.1";

// Passed as the first argument of the gateway call, ahead of the port.
constexpr int kNetbarRequest = 60;
constexpr int kNetbarPort = 9000;
// Upper bound for the length the gateway reports, not the size of the receive buffer, which is 256
// bytes.
constexpr int kMaxNetbarInfoLength = 512;

std::string ReadOption(const char* key, const char* defaultValue) {
  std::array<char, 256> value{};
  plat::ReadProfileString(kOptionSection, key, defaultValue, value.data(),
                          static_cast<std::uint32_t>(value.size()), kSettingsFile);
  return value.data();
}

// Changes ASCII letters only, so the result does not depend on the locale and bytes of multi-byte
// characters pass through untouched.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view left, std::string_view right) {
  // Words of different lengths compare unequal, so a mere prefix of a key does not match.
  return std::ranges::equal(left, right,
                            [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
}

bool IsDecimal(std::string_view word) {
  // The empty test is needed because all_of is true for an empty range.
  return !word.empty() && std::ranges::all_of(word, [](char c) { return c >= '0' && c <= '9'; });
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// At most 32 words of at most 255 characters; the rest of the line is ignored.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t position = 0;
  while (words.size() < kMaxWords) {
    while (position < line.size() && IsBlank(line[position])) ++position;
    // Stops on trailing blanks without adding an empty word; ReadLaunchOptions relies on this when
    // it calls front() on each word.
    if (position == line.size()) break;
    std::size_t end = position;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    // The views point into the caller's line and must not outlive it. Of a 300-character word 255
    // are kept; the other 45 are dropped rather than becoming a new word, because position moves
    // on to the real end.
    words.push_back(line.substr(position, std::min(end - position, kMaxWordLength)));
    position = end;
  }
  return words;
}

struct LaunchOptions {
  std::optional<std::string_view> h;
  std::optional<std::string_view> q;
};

// "-x" or "/x" selects option x; the next word that is not an option is its value. Only
// h and q keep a value; any other word is skipped.
LaunchOptions ReadLaunchOptions(const std::vector<std::string_view>& words) {
  LaunchOptions options;
  std::optional<char> selected;
  for (const std::string_view word : words) {
    if (word.front() == '-' || word.front() == '/') {
      // A lone "-" or "/" selects '\0', which matches neither option, so the word after it is
      // skipped.
      selected = word.size() > 1 ? LowerAscii(word[1]) : '\0';
      continue;
    }
    if (selected == 'h') options.h = word;
    if (selected == 'q') options.q = word;
    // An option takes one value: "-q 12 34" leaves q at 12 and skips 34. When an option is
    // repeated, its last value stands.
    selected.reset();
  }
  return options;
}

template <std::size_t N>
void StoreDecimal(std::array<char, N>& text, std::uint32_t number) {
  // to_chars writes no terminator, so the zero fill supplies it and also clears the digits of a
  // longer earlier number. A 32-bit number has at most 10 digits, which fits the 32 usable
  // characters.
  text.fill('\0');
  std::to_chars(text.data(), text.data() + N - 1, number);
}

void ShowLoginBox(const char* text) { plat::ShowMessageBox(nullptr, text, kCaption, plat::mb::Ok); }

void ShowLoginBoxWithCode(const char* format) {
  std::array<char, 512> text{};
  std::snprintf(text.data(), text.size(), format, static_cast<int>(plat::LastError()));
  ShowLoginBox(text.data());
}

}  // namespace

CLoginInfo::~CLoginInfo() = default;

std::int32_t CLoginInfo::IsPlatformLaunch() const { return m_platformLaunch; }

std::int32_t CLoginInfo::IsMicro() const { return m_micro; }

const char* CLoginInfo::GetAccountNumber() const { return m_accountNumber.data(); }

const char* CLoginInfo::GetSignatureTime() const { return m_signatureTime.data(); }

const std::uint8_t* CLoginInfo::GetGameSignature(std::int32_t* length) const {
  if (length != nullptr) *length = m_gameSignatureLength;
  return m_gameSignature.data();
}

std::int32_t CLoginInfo::GetExtraValue() const { return m_extraValue; }

const std::uint8_t* CLoginInfo::GetExtraBlock(std::int32_t* lengthA) const {
  if (lengthA != nullptr) *lengthA = m_extraBlockALength;
  return m_extraBlockB.data();
}

const std::uint8_t* CLoginInfo::GetCafeBlock(std::int32_t* length) const {
  if (length != nullptr) *length = m_cafeBlockLength;
  return m_cafeBlock.data();
}

const char* CLoginInfo::GetPlatformText(std::int32_t* length) const {
  if (length != nullptr) *length = m_platformTextLength;
  return m_platformText.data();
}

const std::uint8_t* CLoginInfo::GetGameSignatureCopy(std::int32_t* length) const {
  return GetGameSignature(length);
}

int CLoginInfo::CheckCommandLine(const char* commandLine) {
  if (commandLine == nullptr) return 0;
  const std::string_view line(commandLine);
  // An overlong line is refused as a whole, before any flag is changed.
  if (line.size() > kMaxCommandLineLength) return 0;

  m_micro = plat::ReadProfileInt(kOptionSection, "IsMicro", 0, kSettingsFile);

  const LaunchOptions options = ReadLaunchOptions(SplitWords(line));
  // h is tested first, so a matching h decides the launch even when q is present too; an h that
  // does not match falls through to q.
  if (options.h &&
      EqualsIgnoringCase(*options.h, ReadOption(kDirectLaunchKey, kDirectLaunchDefault))) {
    m_platformLaunch = 0;
    return 1;
  }
  if (!options.q) return 0;
  m_platformLaunch = 1;
  if (EqualsIgnoringCase(*options.q, ReadOption(kAutoLoginKey, kAutoLoginDefault))) {
    m_autoLogin = 1;
    return 1;
  }
  // Without the auto-login word, q must be all digits: "-q 12345" gives 1 and "-q 12a" gives 0.
  // The platform-launch flag is already 1 in both cases.
  return IsDecimal(*options.q) ? 1 : 0;
}

int CLoginInfo::FetchLoginTicket() {
  m_proxy = LoadLoginProxy();
  if (m_proxy == nullptr) return 100;
  // The result is checked only after the auto-login branch, so auto-login needs a proxy that loads
  // but not one that initialises.
  const int initialized = m_proxy->Initialize();

  if (m_autoLogin != 0) {
    // The fixed test ticket; the proxy is asked for nothing.
    std::strcpy(m_accountNumber.data(), "9999");
    std::strcpy(m_signatureTime.data(), "0");
    m_gameSignatureLength = 1;
    m_gameSignature[0] = 0;
    m_cafeBlockLength = 1;
    m_cafeBlock[0] = 0;
    m_platformTextLength = 1;
    m_platformText[0] = '\0';
    return 0;
  }

  if (initialized == 0) {
    TraceLine("Failed to Initialize sigbroker!\n");
    return 1;
  }

  std::uint32_t number = 0;
  if (m_proxy->GetNumber(ticket_item::AccountNumber, &number) == 0) {
    TraceLine("Failed to Get Orbit Number!\n");
    return 2;
  }
  StoreDecimal(m_accountNumber, number);

  if (m_proxy->GetNumber(ticket_item::SignatureTime, &number) == 0) {
    TraceLine("Failed to Get GAMESIGNATURE TIME!\n");
    return 3;
  }
  StoreDecimal(m_signatureTime, number);

  std::uint8_t signatureLength = 0;
  std::uint32_t size = 1;
  bool delivered =
      m_proxy->GetBytes(ticket_item::GameSignatureLength, &signatureLength, &size) != 0;
  // Discards whatever a failed read may have left, so the trace below reports length 0.
  if (!delivered) signatureLength = 0;
  if (delivered) {
    // size goes in by pointer and may have been changed by the previous call, so it is set to the
    // buffer's capacity before each read.
    size = static_cast<std::uint32_t>(m_gameSignature.size());
    delivered = m_proxy->GetBytes(ticket_item::GameSignature, m_gameSignature.data(), &size) != 0;
  }
  // A length beyond the signature's 128 bytes would hand the modules the fields that
  // follow it as signature bytes.
  if (!delivered || signatureLength > m_gameSignature.size()) {
    TraceLine("Get Game Signature Failed! Len:%d\n", static_cast<int>(signatureLength));
    return 5;
  }
  m_gameSignatureLength = signatureLength;

  size = static_cast<std::uint32_t>(m_cafeBlock.size());
  if (m_proxy->GetBytes(ticket_item::CafeSignature, m_cafeBlock.data(), &size) == 0) {
    TraceLine("Get Netbar Signature Failed! \n");
    return 6;
  }
  // Forces a terminator so that strlen stays inside the block. The café length counts that
  // terminator: an empty text gives 1, a full block 512. The platform text's length below leaves
  // it out.
  m_cafeBlock.back() = 0;
  m_cafeBlockLength =
      static_cast<std::int32_t>(std::strlen(reinterpret_cast<const char*>(m_cafeBlock.data())) + 1);

  size = static_cast<std::uint32_t>(m_platformText.size());
  const int platformTextDelivered =
      m_proxy->GetBytes(ticket_item::PlatformText, m_platformText.data(), &size);
  m_platformText.back() = '\0';
  m_platformTextLength = static_cast<std::int32_t>(std::strlen(m_platformText.data()));
  // Replaces the flag from the command line: if the platform text is not delivered the launch
  // counts as non-platform, and RequestNetbarInfo will then ask the gateway. The fetch still
  // succeeds.
  m_platformLaunch = platformTextDelivered;

  m_proxy->Release();
  m_proxy = nullptr;
  return 0;
}

ISigbroker* CLoginInfo::LoadLoginProxy() {
  std::array<char, 260> directory{};
  plat::GetCurrentDir(static_cast<std::uint32_t>(directory.size()), directory.data());
  const std::string path = std::string(directory.data()) + "\\MarloProxy.dll";

  const plat::ModuleHandle module = plat::LoadModule(path.c_str());
  if (module == nullptr)
    ShowLoginBoxWithCode("Orbit登录组件加载失败1，错误码:%d,请联系GM寻求解决。");

  ISigbroker* proxy = nullptr;
  // A library that failed to load also ends up without an entry point and without a proxy, so the
  // player sees all three messages in turn.
  void* const invoke = module != nullptr ? plat::FindExport(module, "Invoke") : nullptr;
  if (invoke != nullptr) {
    reinterpret_cast<InvokeSigbrokerFn>(invoke)(kSigbrokerVersion, &proxy);
  } else {
    ShowLoginBox("Orbit登录组件加载失败2，请联系GM寻求解决");
  }
  if (proxy == nullptr)
    ShowLoginBoxWithCode("Orbit登录组件加载失败3，错误码:%d,请联系GM寻求解决。");
  return proxy;
}

int CLoginInfo::RequestNetbarInfo() {
  if (m_platformLaunch != 0) return 1;

  const std::string gatewayAddress = ReadOption(kGatewayAddressKey, kGatewayAddressDefault);
  std::array<std::uint8_t, 256> info{};
  std::array<char, 256> errorText{};
  int length = static_cast<int>(info.size());
  const int result =
      INFOGW_api_req_netbar_lv(kNetbarRequest, kNetbarPort, gatewayAddress.c_str(), info.data(),
                               &length, errorText.data(), static_cast<int>(errorText.size()));
  if (result != 0) {
    TraceLine("获取网吧信息失败:err=%d\n", result);
    return 0;
  }
  // Lengths from 257 to 512 pass this check and are cut to 256 below, so 300 stores 256 bytes
  // while 513 is refused. A negative length also passes and is stored as 0.
  if (length > kMaxNetbarInfoLength) {
    TraceLine("网吧信息过长:len=%d\n", length);
    return 0;
  }
  // The gateway may report more than the buffer it was given could hold.
  const int copied = std::clamp(length, 0, static_cast<int>(info.size()));
  // Bytes of the block beyond the copied ones keep their earlier contents, so readers must go by
  // the length. Unlike the ticket's café text, no terminator is added or counted here.
  std::copy_n(info.begin(), copied, m_cafeBlock.begin());
  m_cafeBlockLength = copied;
  return 1;
}
