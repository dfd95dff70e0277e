#pragma once

class IGlobal;

// The clan module of ClanClient.dll.
class IClanClient {
 public:
  virtual void Release() = 0;

 protected:
  ~IClanClient() = default;
};

inline constexpr int kClanClientVersion = 1;

// "getClanClientInstance": version, g, where to store the module. Non-zero on success.
using getClanClientInstanceFn = int (*)(int version, IGlobal* global, IClanClient** clan);
