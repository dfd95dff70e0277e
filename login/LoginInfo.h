#pragma once

#include <array>
#include <cstdint>

#include "interfaces/LoginInfo.h"

class ISigbroker;

// The player's login as the launcher and the Orbit platform describe it: the launch flags
// from the command line, the login ticket from the platform's login proxy and the internet
// café's information. One process-wide instance, `g_LoginInfo`; the modules reach it
// through g's GetLoginInfo and read it through the virtual operations, in this order.
class CLoginInfo : public ILoginInfo {
 public:
  CLoginInfo() = default;
  CLoginInfo(const CLoginInfo&) = delete;
  CLoginInfo& operator=(const CLoginInfo&) = delete;

  std::int32_t IsPlatformLaunch() const override;
  std::int32_t IsMicro() const override;
  const char* GetAccountNumber() const override;
  const char* GetSignatureTime() const override;
  const std::uint8_t* GetGameSignature(std::int32_t* length) const override;
  std::int32_t GetExtraValue() const override;
  // Block B with block A's length: both are always empty in this executable.
  const std::uint8_t* GetExtraBlock(std::int32_t* lengthA) const override;
  const std::uint8_t* GetCafeBlock(std::int32_t* length) const override;
  const char* GetPlatformText(std::int32_t* length) const override;
  const std::uint8_t* GetGameSignatureCopy(std::int32_t* length) const override;
  ~CLoginInfo() override;

  // Start-up's part. 1 when the launcher's command line lets the game start, else 0; sets
  // the platform and auto-login flags and reads the micro-client flag.
  int CheckCommandLine(const char* commandLine);
  // Fills the ticket from the login proxy: 0 on success, else the error code shown to the
  // player (1 initialisation, 2 account number, 3 signature time, 5 game signature,
  // 6 café signature, 100 no proxy).
  int FetchLoginTicket();
  // Loads "<current directory>\\MarloProxy.dll" and asks it for the proxy; null, after the
  // message boxes, when there is none. The library stays loaded.
  ISigbroker* LoadLoginProxy();
  // Outside a platform launch, asks the café gateway for the café's information: 1 when
  // nothing had to be done or it was stored, 0 on failure.
  int RequestNetbarInfo();

  // Whether the launch asked for auto-login with the fixed test ticket.
  std::int32_t IsAutoLogin() const { return m_autoLogin; }

 private:
  std::int32_t m_platformLaunch = 0;
  std::int32_t m_autoLogin = 0;
  std::int32_t m_micro = 0;
  std::array<char, 33> m_accountNumber{};
  std::array<char, 33> m_signatureTime{};
  std::int32_t m_gameSignatureLength = 0;
  std::array<std::uint8_t, 128> m_gameSignature{};
  std::int32_t m_extraValue = 0;
  std::array<std::uint8_t, 256> m_extraBlockA{};
  std::int32_t m_extraBlockALength = 0;
  std::array<std::uint8_t, 256> m_extraBlockB{};
  std::int32_t m_cafeBlockLength = 0;
  std::array<std::uint8_t, 512> m_cafeBlock{};
  std::array<char, 256> m_platformText{};
  std::int32_t m_platformTextLength = 0;
  ISigbroker* m_proxy = nullptr;
};

extern constinit CLoginInfo g_LoginInfo;
