#pragma once

#include <cstdint>

// The player's login as the modules read it: launch flags, the login ticket from the Orbit
// platform and the internet café's information.
class ILoginInfo {
 public:
  virtual std::int32_t IsPlatformLaunch() const = 0;
  virtual std::int32_t IsMicro() const = 0;
  virtual const char* GetAccountNumber() const = 0;
  virtual const char* GetSignatureTime() const = 0;
  virtual const std::uint8_t* GetGameSignature(std::int32_t* length) const = 0;
  virtual std::int32_t GetExtraValue() const = 0;
  // Block B with block A's length.
  virtual const std::uint8_t* GetExtraBlock(std::int32_t* lengthA) const = 0;
  virtual const std::uint8_t* GetCafeBlock(std::int32_t* length) const = 0;
  virtual const char* GetPlatformText(std::int32_t* length) const = 0;
  virtual const std::uint8_t* GetGameSignatureCopy(std::int32_t* length) const = 0;
  virtual ~ILoginInfo() = default;
};
