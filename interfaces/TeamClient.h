#pragma once

class IGlobal;

// The team module of TeamClient.dll.
class ITeamClient {
 public:
  virtual void Release() = 0;
  // The player is leaving the game: the team is left behind.
  virtual void NotifyLeave() = 0;

 protected:
  ~ITeamClient() = default;
};

inline constexpr int kTeamClientVersion = 1;

// "CreateTeamClient": version, g, where to store the team module. Non-zero on success.
using CreateTeamClientFn = int (*)(int version, IGlobal* global, ITeamClient** team);
