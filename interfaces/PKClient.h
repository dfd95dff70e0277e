#pragma once

class IGlobal;

// Whom the player may attack.
namespace pk_mode {
inline constexpr int Peace = 0;
inline constexpr int Team = 1;
inline constexpr int Clan = 2;
inline constexpr int All = 3;
}  // namespace pk_mode

// The player-killing system of PKClient.dll.
class IPKSystem {
 public:
  virtual void Release() = 0;
  // False, leaving the mode unchanged, for a value that is not a pk_mode.
  virtual bool SetPKMode(int mode) = 0;
  // pk_mode::Peace until another mode is set.
  virtual int GetPKMode() = 0;

 protected:
  ~IPKSystem() = default;
};

// "CreatePKSystem": where to store the system, g. Non-zero on success.
using CreatePKSystemFn = int (*)(IPKSystem** pk, IGlobal* global);
